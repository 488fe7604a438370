// Def members of the LC_MONETARY compiler; included inside the class Def.
// (No include guard: this is a fragment of the class body.)

    std::string mon_int_curr_symbol;
    std::wstring mon_wint_curr_symbol;
    std::string mon_currency_symbol;
    std::wstring mon_wcurrency_symbol;
    std::string mon_decimal_point;
    std::wstring mon_wdecimal_point;
    std::string mon_thousands_sep;
    std::wstring mon_wthousands_sep;
    std::string mon_grouping = std::string(1, '\x7f');  // one byte 127: no grouping
    std::string mon_positive_sign;
    std::wstring mon_wpositive_sign;
    std::string mon_negative_sign;
    std::wstring mon_wnegative_sign;
    __vx_punct_t mon_punct{};
    // Holds the one-byte numbers from the start (127: not given); the
    // writer fills the offsets and patterns.
    __vx_mon_t mon_ext = initial_mon_ext();

    static __vx_mon_t initial_mon_ext();
    // Reads the value of a number keyword; error 399 unless it is an
    // integer in [-1, max]. -1 is stored as 127.
    char monetary_number(long max);
    // Warning 711 for a sign that sign position 0 replaces by "()". Not
    // recorded: sources commonly give a sign with position 0, and the
    // parentheses are what they mean. Run before anything is written.
    void check_monetary_signs();
    void create_format(char* pattern, char sign_posn, char cs_precedes, char sep_by_space,
                       bool positive);
