// Fixed records of the compiled locale databases.
//
// The format's home: one header for the writers, the runtime library and
// the query mode, which read the files through format/reader.h. Conventions
// common to every file: host byte order; every `..._off` field is an
// unsigned byte count from the first byte after the record that holds it
// (its data area base); text values are stored narrow (NUL-terminated) and
// wide (zero-terminated 32-bit wchar_t); `[2]` offset pairs are {narrow,
// wide}. Every size and field offset is pinned below, because other
// programs read these files.
#pragma once

#include <cstddef>
#include <cstdint>

static_assert(sizeof(wchar_t) == 4, "the databases store 32-bit wchar_t");

// Table entry coding shared by the codeset, transliteration and LC_COLLATE
// tries.
inline constexpr std::uint32_t __vx_tab_invalid = 0xFFFFFFFFu;
inline constexpr std::uint32_t __vx_tab_continue = 0x80000000u;
// Entry 0x00 of a table reached by __vx_tab_continue may hold
// __vx_tab_ends | leaf: the bytes that lead to the table are a key of their
// own as well as the start of longer ones (a collating element that another
// extends, a one-byte character that begins two-byte ones). Readers take the
// longest match; such an entry is never the lookup of an input byte 0x00.
inline constexpr std::uint32_t __vx_tab_ends = 0x40000000u;

namespace vx_detail {
// The data area of a record starts right after it.
template <class R>
inline const char* data_base(const R* rec) {
    return reinterpret_cast<const char*>(rec) + sizeof(R);
}
// Text accessors hand back the narrow or the wide form as an untyped pointer.
template <class R>
inline const void* text_at(const R* rec, const std::uint32_t (&off)[2], bool wide) {
    return data_base(rec) + off[wide ? 1 : 0];
}
}  // namespace vx_detail

// ===========================================================================
// LC_NUMERIC and LC_MONETARY (owner: records)
// ===========================================================================

// First record of LC_NUMERIC and LC_MONETARY; its data area holds the
// decimal point, thousands separator and grouping, then padding to 4, then
// the extension record at ext_off.
struct __vx_punct_t {
    std::uint32_t decimal_point_off[2];
    std::uint32_t thousand_sep_off[2];
    std::uint32_t grouping_off;
    std::uint32_t ext_off;

    const void* decimal_point(bool wide) const {
        return vx_detail::text_at(this, decimal_point_off, wide);
    }
    const void* thousands_sep(bool wide) const {
        return vx_detail::text_at(this, thousand_sep_off, wide);
    }
    const char* grouping() const { return vx_detail::data_base(this) + grouping_off; }
    const void* get_ext() const { return vx_detail::data_base(this) + ext_off; }
};
static_assert(sizeof(__vx_punct_t) == 24);
static_assert(offsetof(__vx_punct_t, decimal_point_off) == 0);
static_assert(offsetof(__vx_punct_t, thousand_sep_off) == 8);
static_assert(offsetof(__vx_punct_t, grouping_off) == 16);
static_assert(offsetof(__vx_punct_t, ext_off) == 20);

// LC_NUMERIC extension record.
struct __vx_num_t {
    std::uint32_t codeset_off;
    std::uint32_t charmap_off;
    std::uint32_t truename_off[2];
    std::uint32_t falsename_off[2];
    std::uint32_t reserved;

    const void* truename(bool wide) const { return vx_detail::text_at(this, truename_off, wide); }
    const void* falsename(bool wide) const {
        return vx_detail::text_at(this, falsename_off, wide);
    }
    const char* codeset_name() const { return vx_detail::data_base(this) + codeset_off; }
    const char* charmap_name() const { return vx_detail::data_base(this) + charmap_off; }
};
static_assert(sizeof(__vx_num_t) == 28);
static_assert(offsetof(__vx_num_t, codeset_off) == 0);
static_assert(offsetof(__vx_num_t, charmap_off) == 4);
static_assert(offsetof(__vx_num_t, truename_off) == 8);
static_assert(offsetof(__vx_num_t, falsename_off) == 16);
static_assert(offsetof(__vx_num_t, reserved) == 24);

// LC_MONETARY extension record. In the one-byte number pairs element 0 is
// the local value and element 1 the international one; 127 means "not
// given". A pattern holds four money_base::part values (none 0, space 1,
// symbol 2, sign 3, value 4), or four bytes of 127.
struct __vx_mon_t {
    std::uint32_t codeset_off;
    std::uint32_t charmap_off;
    std::uint32_t curr_symbol_off[2][2];  // [local, international][narrow, wide]
    std::uint32_t positive_sign_off[2];
    std::uint32_t negative_sign_off[2];
    std::uint32_t reserved;
    char pos_format[2][4];  // [local, international]
    char neg_format[2][4];
    char frac_digits[2];
    char p_cs_precedes[2];
    char p_sep_by_space[2];
    char n_cs_precedes[2];
    char n_sep_by_space[2];
    char p_sign_posn[2];
    char n_sign_posn[2];
    char padding[2];

    const void* curr_symbol(bool international, bool wide) const {
        return vx_detail::text_at(this, curr_symbol_off[international ? 1 : 0], wide);
    }
    const void* positive_sign(bool wide) const {
        return vx_detail::text_at(this, positive_sign_off, wide);
    }
    const void* negative_sign(bool wide) const {
        return vx_detail::text_at(this, negative_sign_off, wide);
    }
    const char* codeset_name() const { return vx_detail::data_base(this) + codeset_off; }
    const char* charmap_name() const { return vx_detail::data_base(this) + charmap_off; }
};
static_assert(sizeof(__vx_mon_t) == 76);
static_assert(offsetof(__vx_mon_t, codeset_off) == 0);
static_assert(offsetof(__vx_mon_t, charmap_off) == 4);
static_assert(offsetof(__vx_mon_t, curr_symbol_off) == 8);
static_assert(offsetof(__vx_mon_t, positive_sign_off) == 24);
static_assert(offsetof(__vx_mon_t, negative_sign_off) == 32);
static_assert(offsetof(__vx_mon_t, reserved) == 40);
static_assert(offsetof(__vx_mon_t, pos_format) == 44);
static_assert(offsetof(__vx_mon_t, neg_format) == 52);
static_assert(offsetof(__vx_mon_t, frac_digits) == 60);
static_assert(offsetof(__vx_mon_t, p_cs_precedes) == 62);
static_assert(offsetof(__vx_mon_t, p_sep_by_space) == 64);
static_assert(offsetof(__vx_mon_t, n_cs_precedes) == 66);
static_assert(offsetof(__vx_mon_t, n_sep_by_space) == 68);
static_assert(offsetof(__vx_mon_t, p_sign_posn) == 70);
static_assert(offsetof(__vx_mon_t, n_sign_posn) == 72);
static_assert(offsetof(__vx_mon_t, padding) == 74);

// ===========================================================================
// LC_TIME (owner: records)
// ===========================================================================

// Data area: era records, alternative digit offset pairs, wide strings,
// narrow strings, code set name, charmap name. `[2][n]` arrays are
// [narrow, wide][n]. The counts are read directly from the fields
// `era_count` and `alt_digits_count` (a member function cannot share
// their names).
struct __vx_time_t {
    struct era_t {
        std::uint32_t name_off[2];
        std::uint32_t format_off[2];
        std::int32_t offset;
        std::int32_t year[2];    // end: INT32_MIN for "-*", INT32_MAX for "+*"
        signed char month[2];    // 0..11; end: -128 for "-*", 127 for "+*"
        signed char mday[2];
    };
    // Offsets of one alternative digit.
    struct alt_digit_off_t {
        std::uint32_t n_off;
        std::uint32_t w_off;
    };

    std::uint32_t codeset_off;
    std::uint32_t charmap_off;
    std::uint32_t era_count;
    std::uint32_t alt_digits_count;
    std::uint32_t era_off;
    std::uint32_t alt_digits_off;
    std::uint32_t abday_off[2][7];
    std::uint32_t day_off[2][7];
    std::uint32_t abmon_off[2][12];
    std::uint32_t mon_off[2][12];
    std::uint32_t am_pm_off[2][2];
    std::uint32_t d_t_fmt_off[2];
    std::uint32_t d_fmt_off[2];
    std::uint32_t t_fmt_off[2];
    std::uint32_t t_fmt_ampm_off[2];
    std::uint32_t era_d_t_fmt_off[2];
    std::uint32_t era_d_fmt_off[2];
    std::uint32_t era_t_fmt_off[2];
    std::uint32_t reserved;

    const char* data() const { return vx_detail::data_base(this); }
    const void* abday(int i, bool wide) const { return data() + abday_off[wide ? 1 : 0][i]; }
    const void* day(int i, bool wide) const { return data() + day_off[wide ? 1 : 0][i]; }
    const void* abmon(int i, bool wide) const { return data() + abmon_off[wide ? 1 : 0][i]; }
    const void* mon(int i, bool wide) const { return data() + mon_off[wide ? 1 : 0][i]; }
    const void* am_pm(int i, bool wide) const { return data() + am_pm_off[wide ? 1 : 0][i]; }
    const void* d_t_fmt(bool wide) const { return vx_detail::text_at(this, d_t_fmt_off, wide); }
    const void* d_fmt(bool wide) const { return vx_detail::text_at(this, d_fmt_off, wide); }
    const void* t_fmt(bool wide) const { return vx_detail::text_at(this, t_fmt_off, wide); }
    const void* t_fmt_ampm(bool wide) const {
        return vx_detail::text_at(this, t_fmt_ampm_off, wide);
    }
    const void* era_d_t_fmt(bool wide) const {
        return vx_detail::text_at(this, era_d_t_fmt_off, wide);
    }
    const void* era_d_fmt(bool wide) const {
        return vx_detail::text_at(this, era_d_fmt_off, wide);
    }
    const void* era_t_fmt(bool wide) const {
        return vx_detail::text_at(this, era_t_fmt_off, wide);
    }
    const era_t* era(std::uint32_t i) const {
        return reinterpret_cast<const era_t*>(data() + era_off) + i;
    }
    const void* era_name(std::uint32_t i, bool wide) const {
        return data() + era(i)->name_off[wide ? 1 : 0];
    }
    const void* era_fmt(std::uint32_t i, bool wide) const {
        return data() + era(i)->format_off[wide ? 1 : 0];
    }
    const void* alt_digits(std::uint32_t i, bool wide) const {
        const alt_digit_off_t* p =
            reinterpret_cast<const alt_digit_off_t*>(data() + alt_digits_off) + i;
        return data() + (wide ? p->w_off : p->n_off);
    }
    const char* codeset_name() const { return data() + codeset_off; }
    const char* charmap_name() const { return data() + charmap_off; }
};
static_assert(sizeof(__vx_time_t) == 404);
static_assert(offsetof(__vx_time_t, codeset_off) == 0);
static_assert(offsetof(__vx_time_t, charmap_off) == 4);
static_assert(offsetof(__vx_time_t, era_count) == 8);
static_assert(offsetof(__vx_time_t, alt_digits_count) == 12);
static_assert(offsetof(__vx_time_t, era_off) == 16);
static_assert(offsetof(__vx_time_t, alt_digits_off) == 20);
static_assert(offsetof(__vx_time_t, abday_off) == 24);
static_assert(offsetof(__vx_time_t, day_off) == 80);
static_assert(offsetof(__vx_time_t, abmon_off) == 136);
static_assert(offsetof(__vx_time_t, mon_off) == 232);
static_assert(offsetof(__vx_time_t, am_pm_off) == 328);
static_assert(offsetof(__vx_time_t, d_t_fmt_off) == 344);
static_assert(offsetof(__vx_time_t, d_fmt_off) == 352);
static_assert(offsetof(__vx_time_t, t_fmt_off) == 360);
static_assert(offsetof(__vx_time_t, t_fmt_ampm_off) == 368);
static_assert(offsetof(__vx_time_t, era_d_t_fmt_off) == 376);
static_assert(offsetof(__vx_time_t, era_d_fmt_off) == 384);
static_assert(offsetof(__vx_time_t, era_t_fmt_off) == 392);
static_assert(offsetof(__vx_time_t, reserved) == 400);
static_assert(sizeof(__vx_time_t::era_t) == 32);
static_assert(offsetof(__vx_time_t::era_t, name_off) == 0);
static_assert(offsetof(__vx_time_t::era_t, format_off) == 8);
static_assert(offsetof(__vx_time_t::era_t, offset) == 16);
static_assert(offsetof(__vx_time_t::era_t, year) == 20);
static_assert(offsetof(__vx_time_t::era_t, month) == 28);
static_assert(offsetof(__vx_time_t::era_t, mday) == 30);
static_assert(sizeof(__vx_time_t::alt_digit_off_t) == 8);
static_assert(offsetof(__vx_time_t::alt_digit_off_t, w_off) == 4);

// ===========================================================================
// LC_MESSAGES (owner: records)
// ===========================================================================

struct __vx_messages_t {
    std::uint32_t codeset_off;
    std::uint32_t charmap_off;
    std::uint32_t yesexpr_off[2];
    std::uint32_t noexpr_off[2];
    std::uint32_t reserved;

    const void* yesexpr(bool wide) const { return vx_detail::text_at(this, yesexpr_off, wide); }
    const void* noexpr(bool wide) const { return vx_detail::text_at(this, noexpr_off, wide); }
    const char* codeset_name() const { return vx_detail::data_base(this) + codeset_off; }
    const char* charmap_name() const { return vx_detail::data_base(this) + charmap_off; }
};
static_assert(sizeof(__vx_messages_t) == 28);
static_assert(offsetof(__vx_messages_t, codeset_off) == 0);
static_assert(offsetof(__vx_messages_t, charmap_off) == 4);
static_assert(offsetof(__vx_messages_t, yesexpr_off) == 8);
static_assert(offsetof(__vx_messages_t, noexpr_off) == 16);
static_assert(offsetof(__vx_messages_t, reserved) == 24);

// ===========================================================================
// LC_CTYPE (owner: ctype; refine freely)
// ===========================================================================

// The character class mask: one bit per class keyword.
typedef std::uint32_t __vx_ctype_mask;
inline constexpr __vx_ctype_mask __vx_class_space = 0x001;
inline constexpr __vx_ctype_mask __vx_class_print = 0x002;
inline constexpr __vx_ctype_mask __vx_class_cntrl = 0x004;
inline constexpr __vx_ctype_mask __vx_class_upper = 0x008;
inline constexpr __vx_ctype_mask __vx_class_lower = 0x010;
inline constexpr __vx_ctype_mask __vx_class_alpha = 0x020;
inline constexpr __vx_ctype_mask __vx_class_digit = 0x040;
inline constexpr __vx_ctype_mask __vx_class_punct = 0x080;
inline constexpr __vx_ctype_mask __vx_class_xdigit = 0x100;
inline constexpr __vx_ctype_mask __vx_class_graph = 0x200;
// Every bit a class keyword names; the others are never set by a writer.
inline constexpr __vx_ctype_mask __vx_class_all = 0x3FF;

struct __vx_upper_elm {
    wchar_t lower;
    wchar_t upper;
};
struct __vx_lower_elm {
    wchar_t upper;
    wchar_t lower;
};
struct __vx_mask_elm {
    wchar_t ch;
    __vx_ctype_mask mask;
};
static_assert(sizeof(__vx_upper_elm) == 8 && sizeof(__vx_lower_elm) == 8);
static_assert(sizeof(__vx_mask_elm) == 8 && offsetof(__vx_mask_elm, mask) == 4);

// Data area: wide toupper pairs, wide tolower pairs, wide class entries
// (each sorted by its first member), code set name, charmap name.
struct __vx_ctype_t {
    std::uint32_t codeset_off;
    std::uint32_t charmap_off;
    std::uint32_t wmask_s;
    std::uint32_t wtoupper_off;
    std::uint32_t wtolower_off;
    std::uint32_t wmask_off;
    std::uint32_t ctype_ext_off;
    unsigned char toupper_tab[256];
    unsigned char tolower_tab[256];
    __vx_ctype_mask mask_tab[256];
    unsigned char mb_cur_max;
    unsigned char padding[3];

    const char* data() const { return vx_detail::data_base(this); }
    const char* codeset_name() const { return data() + codeset_off; }
    const char* charmap_name() const { return data() + charmap_off; }
    const __vx_upper_elm& wtoupper_tab(std::size_t i) const {
        return reinterpret_cast<const __vx_upper_elm*>(data() + wtoupper_off)[i];
    }
    const __vx_lower_elm& wtolower_tab(std::size_t i) const {
        return reinterpret_cast<const __vx_lower_elm*>(data() + wtolower_off)[i];
    }
    const __vx_mask_elm& wmask_tab(std::size_t i) const {
        return reinterpret_cast<const __vx_mask_elm*>(data() + wmask_off)[i];
    }
    std::uint32_t wtoupper_s() const { return (wtolower_off - wtoupper_off) / 8; }
    std::uint32_t wtolower_s() const { return (wmask_off - wtolower_off) / 8; }
};
static_assert(sizeof(__vx_ctype_t) == 1568);
static_assert(offsetof(__vx_ctype_t, codeset_off) == 0);
static_assert(offsetof(__vx_ctype_t, charmap_off) == 4);
static_assert(offsetof(__vx_ctype_t, wmask_s) == 8);
static_assert(offsetof(__vx_ctype_t, wtoupper_off) == 12);
static_assert(offsetof(__vx_ctype_t, wtolower_off) == 16);
static_assert(offsetof(__vx_ctype_t, wmask_off) == 20);
static_assert(offsetof(__vx_ctype_t, ctype_ext_off) == 24);
static_assert(offsetof(__vx_ctype_t, toupper_tab) == 28);
static_assert(offsetof(__vx_ctype_t, tolower_tab) == 284);
static_assert(offsetof(__vx_ctype_t, mask_tab) == 540);
static_assert(offsetof(__vx_ctype_t, mb_cur_max) == 1564);
static_assert(offsetof(__vx_ctype_t, padding) == 1565);

// ===========================================================================
// Codeset database and transliteration tables (owner: ctype; refine freely)
// ===========================================================================

// One 256-way trie table of the codeset file (multibyte, wide, UTF-8 and
// transliteration areas): __vx_tab_invalid, __vx_tab_continue | n, or a leaf.
struct __vx_offset_tab_t {
    std::uint32_t tab[256];
};
static_assert(sizeof(__vx_offset_tab_t) == 1024);

// Data area: multibyte-to-wide tables, wide-to-multibyte tables, UTF-8 to
// external tables, transliteration tables, the character table, code set
// name, charmap name, the strings area, the transliteration data.
struct __vx_codecvt_t {
    // One entry of the character table, in encoding order.
    struct wchar_elm_t {
        wchar_t internal;
        wchar_t ucs4;
    };

    std::uint32_t codeset_off;
    std::uint32_t charmap_off;
    std::uint32_t n_to_w_tab_off;
    std::uint32_t w_to_n_tab_off;
    std::uint32_t utf8_to_ext_tab_off;
    std::uint32_t wchar_off;
    std::uint32_t xliteration_off;
    std::uint32_t codecvt_ext_off;
    unsigned char mb_cur_max;
    unsigned char reserved[3];

    const char* data() const { return vx_detail::data_base(this); }
    const char* codeset_name() const { return data() + codeset_off; }
    const char* charmap_name() const { return data() + charmap_off; }
    const __vx_offset_tab_t* n_to_w_tab() const {
        return reinterpret_cast<const __vx_offset_tab_t*>(data() + n_to_w_tab_off);
    }
    const __vx_offset_tab_t* w_to_n_tab() const {
        return reinterpret_cast<const __vx_offset_tab_t*>(data() + w_to_n_tab_off);
    }
    const __vx_offset_tab_t* utf8_to_ext_tab() const {
        return reinterpret_cast<const __vx_offset_tab_t*>(data() + utf8_to_ext_tab_off);
    }
    const __vx_offset_tab_t* xliteration_tab() const {
        return reinterpret_cast<const __vx_offset_tab_t*>(data() + xliteration_off);
    }
    wchar_t get_internal_at_offset(std::uint32_t i) const {
        return reinterpret_cast<const wchar_elm_t*>(data() + wchar_off)[i].internal;
    }
    wchar_t get_ucs4_at_offset(std::uint32_t i) const {
        return reinterpret_cast<const wchar_elm_t*>(data() + wchar_off)[i & 0x7FFFFFFFu].ucs4;
    }
};
static_assert(sizeof(__vx_codecvt_t) == 36);
static_assert(offsetof(__vx_codecvt_t, codeset_off) == 0);
static_assert(offsetof(__vx_codecvt_t, charmap_off) == 4);
static_assert(offsetof(__vx_codecvt_t, n_to_w_tab_off) == 8);
static_assert(offsetof(__vx_codecvt_t, w_to_n_tab_off) == 12);
static_assert(offsetof(__vx_codecvt_t, utf8_to_ext_tab_off) == 16);
static_assert(offsetof(__vx_codecvt_t, wchar_off) == 20);
static_assert(offsetof(__vx_codecvt_t, xliteration_off) == 24);
static_assert(offsetof(__vx_codecvt_t, codecvt_ext_off) == 28);
static_assert(offsetof(__vx_codecvt_t, mb_cur_max) == 32);
static_assert(offsetof(__vx_codecvt_t, reserved) == 33);
static_assert(sizeof(__vx_codecvt_t::wchar_elm_t) == 8);

// ===========================================================================
// LC_COLLATE (owner: collate; refine freely)
// ===========================================================================

// Data area: narrow element tables, wide element tables (each stored from
// its first to its last byte), the elements (elm_size bytes each: order word,
// then num_weights levels of longest_weight weights), narrow character
// tables, wide character tables (each stored from its first byte to 255),
// the four index arrays, the first-byte arrays, the two last-byte arrays,
// code set name, charmap name.
struct __vx_collate_t {
    std::uint32_t codeset_off;
    std::uint32_t charmap_off;
    std::uint32_t n_ce_tab_off;
    std::uint32_t w_ce_tab_off;
    std::uint32_t coll_off;
    std::uint32_t n_tab_off;
    std::uint32_t n_tab_idx_off;
    std::uint32_t n_tab_first_off;
    std::uint32_t w_tab_off;
    std::uint32_t w_tab_idx_off;
    std::uint32_t w_tab_first_off;
    std::uint32_t n_ce_tab_idx_off;
    std::uint32_t w_ce_tab_idx_off;
    std::uint32_t n_ce_tab_first_off;
    std::uint32_t w_ce_tab_first_off;
    std::uint32_t n_ce_tab_last_off;
    std::uint32_t w_ce_tab_last_off;
    std::uint32_t undefined_elm_idx;
    std::uint32_t elm_size;
    std::uint32_t num_elms;
    std::uint32_t num_wchars;
    std::uint32_t reserved;
    std::uint32_t undefined_optimization;
    unsigned char longest_weight;
    unsigned char num_weights;
    unsigned char largest_ce;
    unsigned char weight_type[256];
    unsigned char padding;

    const char* data() const { return vx_detail::data_base(this); }
    const char* codeset_name() const { return data() + codeset_off; }
    const char* charmap_name() const { return data() + charmap_off; }
    const char* coll() const { return data() + coll_off; }
    const std::uint32_t* get_weight(std::uint32_t i) const {
        return reinterpret_cast<const std::uint32_t*>(coll() + std::size_t(i) * elm_size);
    }
    std::uint32_t word_at(std::uint32_t off, std::uint32_t i) const {
        return reinterpret_cast<const std::uint32_t*>(data() + off)[i];
    }
    std::uint32_t get_n_tab_off(std::uint32_t i) const { return 4 * word_at(n_tab_idx_off, i); }
    std::uint32_t get_w_tab_off(std::uint32_t i) const { return 4 * word_at(w_tab_idx_off, i); }
    std::uint32_t get_n_ce_tab_off(std::uint32_t i) const {
        return 4 * word_at(n_ce_tab_idx_off, i);
    }
    std::uint32_t get_w_ce_tab_off(std::uint32_t i) const {
        return 4 * word_at(w_ce_tab_idx_off, i);
    }
    const std::uint32_t* get_n_tab(std::uint32_t i) const {
        return reinterpret_cast<const std::uint32_t*>(data() + n_tab_off + get_n_tab_off(i));
    }
    const std::uint32_t* get_w_tab(std::uint32_t i) const {
        return reinterpret_cast<const std::uint32_t*>(data() + w_tab_off + get_w_tab_off(i));
    }
    const std::uint32_t* get_n_ce_tab(std::uint32_t i) const {
        return reinterpret_cast<const std::uint32_t*>(data() + n_ce_tab_off +
                                                      get_n_ce_tab_off(i));
    }
    const std::uint32_t* get_w_ce_tab(std::uint32_t i) const {
        return reinterpret_cast<const std::uint32_t*>(data() + w_ce_tab_off +
                                                      get_w_ce_tab_off(i));
    }
    unsigned char get_first_char_in_n_tab(std::uint32_t i) const {
        return static_cast<unsigned char>(data()[n_tab_first_off + i]);
    }
    unsigned char get_first_char_in_w_tab(std::uint32_t i) const {
        return static_cast<unsigned char>(data()[w_tab_first_off + i]);
    }
    unsigned char get_first_char_in_n_ce_tab(std::uint32_t i) const {
        return static_cast<unsigned char>(data()[n_ce_tab_first_off + i]);
    }
    unsigned char get_first_char_in_w_ce_tab(std::uint32_t i) const {
        return static_cast<unsigned char>(data()[w_ce_tab_first_off + i]);
    }
    unsigned char get_last_char_in_n_ce_tab(std::uint32_t i) const {
        return static_cast<unsigned char>(data()[n_ce_tab_last_off + i]);
    }
    unsigned char get_last_char_in_w_ce_tab(std::uint32_t i) const {
        return static_cast<unsigned char>(data()[w_ce_tab_last_off + i]);
    }
};
static_assert(sizeof(__vx_collate_t) == 352);
static_assert(offsetof(__vx_collate_t, codeset_off) == 0);
static_assert(offsetof(__vx_collate_t, charmap_off) == 4);
static_assert(offsetof(__vx_collate_t, n_ce_tab_off) == 8);
static_assert(offsetof(__vx_collate_t, w_ce_tab_off) == 12);
static_assert(offsetof(__vx_collate_t, coll_off) == 16);
static_assert(offsetof(__vx_collate_t, n_tab_off) == 20);
static_assert(offsetof(__vx_collate_t, n_tab_idx_off) == 24);
static_assert(offsetof(__vx_collate_t, n_tab_first_off) == 28);
static_assert(offsetof(__vx_collate_t, w_tab_off) == 32);
static_assert(offsetof(__vx_collate_t, w_tab_idx_off) == 36);
static_assert(offsetof(__vx_collate_t, w_tab_first_off) == 40);
static_assert(offsetof(__vx_collate_t, n_ce_tab_idx_off) == 44);
static_assert(offsetof(__vx_collate_t, w_ce_tab_idx_off) == 48);
static_assert(offsetof(__vx_collate_t, n_ce_tab_first_off) == 52);
static_assert(offsetof(__vx_collate_t, w_ce_tab_first_off) == 56);
static_assert(offsetof(__vx_collate_t, n_ce_tab_last_off) == 60);
static_assert(offsetof(__vx_collate_t, w_ce_tab_last_off) == 64);
static_assert(offsetof(__vx_collate_t, undefined_elm_idx) == 68);
static_assert(offsetof(__vx_collate_t, elm_size) == 72);
static_assert(offsetof(__vx_collate_t, num_elms) == 76);
static_assert(offsetof(__vx_collate_t, num_wchars) == 80);
static_assert(offsetof(__vx_collate_t, reserved) == 84);
static_assert(offsetof(__vx_collate_t, undefined_optimization) == 88);
static_assert(offsetof(__vx_collate_t, longest_weight) == 92);
static_assert(offsetof(__vx_collate_t, num_weights) == 93);
static_assert(offsetof(__vx_collate_t, largest_ce) == 94);
static_assert(offsetof(__vx_collate_t, weight_type) == 95);
static_assert(offsetof(__vx_collate_t, padding) == 351);

// ===========================================================================
// The extension areas of LC_TIME and LC_MESSAGES (owner: records)
// ===========================================================================
// Keywords that came after the first layouts. Their record lies after the
// whole of today's data (after the charmap name, zero-padded to 4 from the
// data area base) at the `reserved` word of the category's record, counted
// from its data area base: 0, which no record can be at (the texts come
// first), means "no extension". A source that gives none of these keywords
// a value (an empty text is none) writes no extension and the very bytes
// of the first layout. The
// extension record's own offsets count from its own end.

// LC_TIME. Numbers are -1 when the source does not give them; a text array
// of empty texts or an empty text is "not given" too. Readers show the
// host's defaults for them (alt_mon: mon, ab_alt_mon: abmon, week 7;
// 19971130;4, first_weekday 1, first_workday 2, cal_direction 1, date_fmt
// "%a %b %e %H:%M:%S %Z %Y").
struct __vx_time_ext_t {
    std::uint32_t alt_mon_off[2][12];
    std::uint32_t ab_alt_mon_off[2][12];
    std::uint32_t date_fmt_off[2];
    std::uint32_t timezone_off[2];
    std::int32_t week[3];  // days in a week, a first day (YYYYMMDD), first week's rule
    std::int32_t first_weekday;
    std::int32_t first_workday;
    std::int32_t cal_direction;
    std::uint32_t reserved;
};
static_assert(sizeof(__vx_time_ext_t) == 236);
static_assert(offsetof(__vx_time_ext_t, alt_mon_off) == 0);
static_assert(offsetof(__vx_time_ext_t, ab_alt_mon_off) == 96);
static_assert(offsetof(__vx_time_ext_t, date_fmt_off) == 192);
static_assert(offsetof(__vx_time_ext_t, timezone_off) == 200);
static_assert(offsetof(__vx_time_ext_t, week) == 208);
static_assert(offsetof(__vx_time_ext_t, first_weekday) == 220);
static_assert(offsetof(__vx_time_ext_t, first_workday) == 224);
static_assert(offsetof(__vx_time_ext_t, cal_direction) == 228);
static_assert(offsetof(__vx_time_ext_t, reserved) == 232);

// LC_MESSAGES.
struct __vx_messages_ext_t {
    std::uint32_t yesstr_off[2];
    std::uint32_t nostr_off[2];
};
static_assert(sizeof(__vx_messages_ext_t) == 16);
static_assert(offsetof(__vx_messages_ext_t, yesstr_off) == 0);
static_assert(offsetof(__vx_messages_ext_t, nostr_off) == 8);

// ===========================================================================
// LC_PAPER, LC_NAME, LC_ADDRESS, LC_TELEPHONE, LC_MEASUREMENT,
// LC_IDENTIFICATION (owner: records)
// ===========================================================================
// In the style of LC_MESSAGES: the record, then its data area: fixed-size
// records (LC_IDENTIFICATION's category entries), the wide texts, the
// narrow texts in the same order (the order of the fields), the code set
// name and the charmap name. Numbers are signed 32-bit, -1 when the
// section does not give them; a text it does not give is empty.

struct __vx_paper_t {
    std::uint32_t codeset_off;
    std::uint32_t charmap_off;
    std::int32_t height;  // millimetres
    std::int32_t width;
    std::uint32_t reserved;
};
static_assert(sizeof(__vx_paper_t) == 20);
static_assert(offsetof(__vx_paper_t, height) == 8);
static_assert(offsetof(__vx_paper_t, width) == 12);
static_assert(offsetof(__vx_paper_t, reserved) == 16);

struct __vx_name_t {
    std::uint32_t codeset_off;
    std::uint32_t charmap_off;
    std::uint32_t name_fmt_off[2];
    std::uint32_t name_gen_off[2];
    std::uint32_t name_mr_off[2];
    std::uint32_t name_mrs_off[2];
    std::uint32_t name_miss_off[2];
    std::uint32_t name_ms_off[2];
    std::uint32_t reserved;
};
static_assert(sizeof(__vx_name_t) == 60);
static_assert(offsetof(__vx_name_t, name_fmt_off) == 8);
static_assert(offsetof(__vx_name_t, name_gen_off) == 16);
static_assert(offsetof(__vx_name_t, name_mr_off) == 24);
static_assert(offsetof(__vx_name_t, name_mrs_off) == 32);
static_assert(offsetof(__vx_name_t, name_miss_off) == 40);
static_assert(offsetof(__vx_name_t, name_ms_off) == 48);
static_assert(offsetof(__vx_name_t, reserved) == 56);

struct __vx_address_t {
    std::uint32_t codeset_off;
    std::uint32_t charmap_off;
    std::uint32_t postal_fmt_off[2];
    std::uint32_t country_name_off[2];
    std::uint32_t country_post_off[2];
    std::uint32_t country_ab2_off[2];
    std::uint32_t country_ab3_off[2];
    std::uint32_t country_car_off[2];
    std::uint32_t country_isbn_off[2];  // a text: sources write "978-88,979-12" as well as 3
    std::uint32_t lang_name_off[2];
    std::uint32_t lang_ab_off[2];
    std::uint32_t lang_term_off[2];
    std::uint32_t lang_lib_off[2];
    std::int32_t country_num;
    std::uint32_t reserved;
};
static_assert(sizeof(__vx_address_t) == 104);
static_assert(offsetof(__vx_address_t, postal_fmt_off) == 8);
static_assert(offsetof(__vx_address_t, country_name_off) == 16);
static_assert(offsetof(__vx_address_t, country_post_off) == 24);
static_assert(offsetof(__vx_address_t, country_ab2_off) == 32);
static_assert(offsetof(__vx_address_t, country_ab3_off) == 40);
static_assert(offsetof(__vx_address_t, country_car_off) == 48);
static_assert(offsetof(__vx_address_t, country_isbn_off) == 56);
static_assert(offsetof(__vx_address_t, lang_name_off) == 64);
static_assert(offsetof(__vx_address_t, lang_ab_off) == 72);
static_assert(offsetof(__vx_address_t, lang_term_off) == 80);
static_assert(offsetof(__vx_address_t, lang_lib_off) == 88);
static_assert(offsetof(__vx_address_t, country_num) == 96);
static_assert(offsetof(__vx_address_t, reserved) == 100);

struct __vx_telephone_t {
    std::uint32_t codeset_off;
    std::uint32_t charmap_off;
    std::uint32_t tel_int_fmt_off[2];
    std::uint32_t tel_dom_fmt_off[2];
    std::uint32_t int_select_off[2];
    std::uint32_t int_prefix_off[2];
    std::uint32_t reserved;
};
static_assert(sizeof(__vx_telephone_t) == 44);
static_assert(offsetof(__vx_telephone_t, tel_int_fmt_off) == 8);
static_assert(offsetof(__vx_telephone_t, tel_dom_fmt_off) == 16);
static_assert(offsetof(__vx_telephone_t, int_select_off) == 24);
static_assert(offsetof(__vx_telephone_t, int_prefix_off) == 32);
static_assert(offsetof(__vx_telephone_t, reserved) == 40);

struct __vx_measurement_t {
    std::uint32_t codeset_off;
    std::uint32_t charmap_off;
    std::int32_t measurement;  // 1 metric, 2 US customary
    std::uint32_t reserved;
};
static_assert(sizeof(__vx_measurement_t) == 16);
static_assert(offsetof(__vx_measurement_t, measurement) == 8);
static_assert(offsetof(__vx_measurement_t, reserved) == 12);

struct __vx_identification_t {
    // One `category` statement: the standard the category follows and the
    // name of the category, as texts.
    struct category_t {
        std::uint32_t standard_off[2];
        std::uint32_t name_off[2];
    };

    std::uint32_t codeset_off;
    std::uint32_t charmap_off;
    std::uint32_t title_off[2];
    std::uint32_t source_off[2];
    std::uint32_t address_off[2];
    std::uint32_t contact_off[2];
    std::uint32_t email_off[2];
    std::uint32_t tel_off[2];
    std::uint32_t fax_off[2];
    std::uint32_t language_off[2];
    std::uint32_t territory_off[2];
    std::uint32_t audience_off[2];
    std::uint32_t application_off[2];
    std::uint32_t abbreviation_off[2];
    std::uint32_t revision_off[2];
    std::uint32_t date_off[2];
    std::uint32_t category_count;
    std::uint32_t category_off;  // the category_t entries, in source order
    std::uint32_t reserved;
};
static_assert(sizeof(__vx_identification_t) == 132);
static_assert(offsetof(__vx_identification_t, title_off) == 8);
static_assert(offsetof(__vx_identification_t, source_off) == 16);
static_assert(offsetof(__vx_identification_t, address_off) == 24);
static_assert(offsetof(__vx_identification_t, contact_off) == 32);
static_assert(offsetof(__vx_identification_t, email_off) == 40);
static_assert(offsetof(__vx_identification_t, tel_off) == 48);
static_assert(offsetof(__vx_identification_t, fax_off) == 56);
static_assert(offsetof(__vx_identification_t, language_off) == 64);
static_assert(offsetof(__vx_identification_t, territory_off) == 72);
static_assert(offsetof(__vx_identification_t, audience_off) == 80);
static_assert(offsetof(__vx_identification_t, application_off) == 88);
static_assert(offsetof(__vx_identification_t, abbreviation_off) == 96);
static_assert(offsetof(__vx_identification_t, revision_off) == 104);
static_assert(offsetof(__vx_identification_t, date_off) == 112);
static_assert(offsetof(__vx_identification_t, category_count) == 120);
static_assert(offsetof(__vx_identification_t, category_off) == 124);
static_assert(offsetof(__vx_identification_t, reserved) == 128);
static_assert(sizeof(__vx_identification_t::category_t) == 16);
static_assert(offsetof(__vx_identification_t::category_t, name_off) == 8);
