// Def: construction and the section dispatch by the table of categories.
#include "localedef/compiler/def.h"

#include "format/categories.h"
#include "localedef/scanner/diag.h"

Def::Def(const char* source_file, const char* output_path_arg, Charmap& charmap_arg,
         bool no_position_arg)
    : output_path(output_path_arg ? output_path_arg : ""),
      source_path(source_file ? source_file : ""),
      no_position(no_position_arg),
      reader(source_file, charmap_arg),
      xlit(reader),
      ctype(reader, xlit, output_path),
      codeset(reader, xlit, output_path),
      collate(reader, locale_label(), no_position) {}

Def::~Def() = default;

std::string Def::locale_label() const {
    std::string path = output_path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) path = source_path.empty() ? std::string(Scanner::stdin_name) : source_path;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
}

void Def::check_output() {
    monetary.check_signs();
    if (collate.collate_defined) collate.gen_element_tables();
}

void Def::process_input() {
    const Scanner::token_t& cur_tok = reader.cur_tok;
    Scanner& scanner = reader.scanner;
    // A section of a category compiled here or of one passed over.
    bool any_section = false;
    reader.next_token();
    while (cur_tok.token != Scanner::tok_end_tokens) {
        if (cur_tok.token >= Scanner::tok_LC_COLLATE && cur_tok.token <= Scanner::tok_LC_TELEPHONE)
            any_section = true;
        if (!read_section()) {
            if (cur_tok.token != Scanner::tok_nl) scanner.ignore_line();
        }
        // A section that stopped on its keyword inside a copied file (no END
        // there) leaves that file current: its rest would be read as top-level
        // lines and the including source would never resume.
        if (scanner.depth() > 1)
            issue_diag(312, true, &cur_tok, "END directive expected before %s in copied file %s\n",
                       cur_tok.name.c_str(), cur_tok.file.c_str());
        // A processor that hit the end of input has nothing left to read.
        if (cur_tok.token == Scanner::tok_end_tokens) break;
        reader.next_token();
    }
    // Junk, an empty file or a file of another kind would otherwise give an
    // empty locale without a word.
    if (!any_section)
        reader.record_warning(716, nullptr, "no category section found in %s\n",
                              cur_tok.file.c_str());
    ctype.auto_fill();
    reader.resolve_pending_values([this](wchar_t wc, std::string& narrow, std::wstring& wide) {
        return xlit.transliterate(wc, narrow, wide);
    });
}

bool Def::read_section() {
    const Scanner::token_t& cur_tok = reader.cur_tok;
    const vxformat::category_info_t* category =
        cur_tok.token >= Scanner::tok_LC_COLLATE && cur_tok.token <= Scanner::tok_LC_TIME
            ? vxformat::find_category(cur_tok.name)
            : nullptr;
    if (!category) return false;
    switch (category->id) {
    case vxformat::category_id::collate: collate.process_collate(); break;
    case vxformat::category_id::ctype: ctype.process_ctype(); break;
    case vxformat::category_id::monetary: monetary.read(reader); break;
    case vxformat::category_id::numeric: numeric.read(reader); break;
    case vxformat::category_id::time: time.read(reader); break;
    case vxformat::category_id::messages: messages.read(reader); break;
    }
    return true;
}

void Def::write_ctype(std::string dir) { ctype.write_ctype(dir); }
void Def::write_codecvt(std::string dir) { codeset.write_codecvt(dir); }
void Def::write_collate(std::string dir) { collate.write_collate(dir); }
void Def::write_monetary(std::string dir) { monetary.write(dir, reader.charmap); }
void Def::write_numeric(std::string dir) { numeric.write(dir, reader.charmap); }
void Def::write_time(std::string dir) { time.write(dir, reader.charmap); }
void Def::write_messages(std::string dir) { messages.write(dir, reader.charmap); }

