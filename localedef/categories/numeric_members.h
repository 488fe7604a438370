// Def members of the LC_NUMERIC compiler; included inside the class Def.
// (No include guard: this is a fragment of the class body.)

    std::string num_decimal_point;
    std::wstring num_wdecimal_point;
    std::string num_thousands_sep;
    std::wstring num_wthousands_sep;
    std::string num_grouping = std::string(1, '\x7f');  // one byte 127: no grouping
    std::string num_truename;
    std::wstring num_wtruename;
    std::string num_falsename;
    std::wstring num_wfalsename;
    __vx_punct_t num_punct{};
    __vx_num_t num_ext{};
