// LC_MESSAGES: the section reader and the writer.
#include "localedef/def/db_writer.h"
#include "localedef/def/def.h"
#include "localedef/scanner/diag.h"

// Collects the msg_yesexpr and msg_noexpr texts of an LC_MESSAGES section in narrow and wide form,
// then writes them as one database. process_messages must run first, as write_messages builds its
// record and text area from the members filled here.
void Def::process_messages() {
    section_t sec = begin_section(Scanner::tok_LC_MESSAGES, "LC_MESSAGES");
    while (cur_tok.token != sec.keyword) {
        switch (cur_tok.token) {
        // Kept as text; the expressions are not checked.
        case Scanner::tok_yesexpr: read_text_value(msg_yesexpr, msg_wyesexpr); break;
        case Scanner::tok_noexpr: read_text_value(msg_noexpr, msg_wnoexpr); break;
        default:
            if (section_protocol(sec)) return;
            break;
        }
        if (cur_tok.token == Scanner::tok_end_tokens) section_eof(sec);
        next_token();
    }
}

void Def::write_messages(std::string dir) {
    const std::string path = category_db_path(messages_defined, "LC_MESSAGES", dir);
    if (path.empty()) return;
    DbWriter out(path);

    // The layout fills the offsets in msg_out, so it has to be finished before the record is
    // written.
    DbTextLayout data;
    data.add(msg_yesexpr, msg_wyesexpr, msg_out.yesexpr_off);
    data.add(msg_noexpr, msg_wnoexpr, msg_out.noexpr_off);
    finish_text_area(data, &msg_out.codeset_off, &msg_out.charmap_off);
    msg_out.reserved = 0;

    out.write_record(msg_out);
    data.write(out);
    out.commit();
}
