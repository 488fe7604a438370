// Def members of the LC_MESSAGES compiler; included inside the class Def.
// (No include guard: this is a fragment of the class body.)

    std::string msg_yesexpr;
    std::wstring msg_wyesexpr;
    std::string msg_noexpr;
    std::wstring msg_wnoexpr;
    __vx_messages_t msg_out{};
