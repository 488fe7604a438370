// LC_CTYPE: byte tables in the header, sorted wide tables searched by key.
#include "vxlocale/ctype.h"

#include <cstring>

#include "format/records.h"
#include "runtime/mapped_file.h"

namespace vxlocale {

namespace {

// The second word of the pair whose first word is wc, in n sorted pairs.
bool find_pair(const unsigned char* pairs, std::uint32_t n, wchar_t wc, std::uint32_t* value) {
    // A match can lie only in the half-open range from lo to hi. With n = 0 the loop never runs,
    // and the false return leaves *value unset, so callers read it only after true.
    std::uint32_t lo = 0, hi = n;
    while (lo < hi) {
        std::uint32_t mid = lo + (hi - lo) / 2;
        std::int32_t key;
        // Copied, not read through a cast, because the table offsets are not checked for
        // alignment.
        std::memcpy(&key, pairs + 8 * std::size_t(mid), 4);
        if (key == static_cast<std::int32_t>(wc)) {
            std::memcpy(value, pairs + 8 * std::size_t(mid) + 4, 4);
            return true;
        }
        // The comparison is signed, so the pairs must be sorted by their key as a signed 32-bit
        // number.
        if (key < static_cast<std::int32_t>(wc))
            lo = mid + 1;
        else
            hi = mid;
    }
    return false;
}

// The blank bit from the space bit of character c.
std::uint32_t with_blank(std::uint32_t m, std::uint32_t c) {
    // Space characters other than line breaks are blank: 0x09 and 0x20 gain the bit, while 0x0A to
    // 0x0D, 0x2028 and 0x2029 do not.
    if ((m & class_mask::space) && (c < 0x0A || c > 0x0D) && c != 0x2028 && c != 0x2029)
        m |= class_mask::blank;
    return m;
}

}  // namespace

ctype_table::ctype_table(const std::string& path)
    : ctype_table(detail::map_file(path, sizeof(__vx_ctype_t), false)) {}

ctype_table::ctype_table(std::shared_ptr<const database> file) {
    detail::area_t a;
    // This call sets file_, so the path and head_ can be taken only after it.
    const auto h = detail::use_header<__vx_ctype_t>(std::move(file), &file_, &a);
    const std::string& path = file_->path();
    head_ = file_->data();
    // The first two tables have no stored count: each ends where the next begins. Offsets 1000,
    // 1080 and 1160 mean ten pairs in each. The order is tested first so that the differences
    // cannot wrap, and a mask table inside the file bounds the two before it.
    if (h.wtoupper_off > h.wtolower_off || h.wtolower_off > h.wmask_off ||
        (h.wtolower_off - h.wtoupper_off) % 8 != 0 || (h.wmask_off - h.wtolower_off) % 8 != 0 ||
        !a.holds(h.wmask_off, 8 * std::uint64_t(h.wmask_s)))
        detail::damaged(path, "wide tables outside the file");
    upper_ = a.base() + h.wtoupper_off;
    n_upper_ = (h.wtolower_off - h.wtoupper_off) / 8;
    lower_ = a.base() + h.wtolower_off;
    n_lower_ = (h.wmask_off - h.wtolower_off) / 8;
    mask_ = a.base() + h.wmask_off;
    n_mask_ = h.wmask_s;
    codeset_ = a.string(h.codeset_off, "code set name");
    charmap_ = a.string(h.charmap_off, "character map name");
    mb_cur_max_ = h.mb_cur_max ? h.mb_cur_max : 1;
}

std::uint32_t ctype_table::classes(wchar_t wc) const {
    std::uint32_t m = 0;
    // A character without an entry belongs to no class.
    return find_pair(mask_, n_mask_, wc, &m) ? with_blank(m, static_cast<std::uint32_t>(wc)) : 0;
}

std::uint32_t ctype_table::byte_classes(unsigned char c) const {
    std::uint32_t m;
    std::memcpy(&m, head_ + offsetof(__vx_ctype_t, mask_tab) + 4 * std::size_t(c), 4);
    return with_blank(m, c);
}

wchar_t ctype_table::toupper(wchar_t wc) const {
    std::uint32_t v;
    // A character without an entry is its own upper case.
    return find_pair(upper_, n_upper_, wc, &v) ? static_cast<wchar_t>(v) : wc;
}

wchar_t ctype_table::tolower(wchar_t wc) const {
    std::uint32_t v;
    return find_pair(lower_, n_lower_, wc, &v) ? static_cast<wchar_t>(v) : wc;
}

unsigned char ctype_table::toupper_byte(unsigned char c) const {
    return head_[offsetof(__vx_ctype_t, toupper_tab) + c];
}

unsigned char ctype_table::tolower_byte(unsigned char c) const {
    return head_[offsetof(__vx_ctype_t, tolower_tab) + c];
}

}  // namespace vxlocale
