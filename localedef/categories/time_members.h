// Def members of the LC_TIME compiler; included inside the class Def.
// (No include guard: this is a fragment of the class body.)

    // One era, in the order read; the writer fills the offsets of `era`.
    struct era_st {
        std::string name;
        std::string format;
        std::wstring wname;
        std::wstring wformat;
        __vx_time_t::era_t era{};
    };
    // One alternative digit; the writer fills the offsets.
    struct alt_digit_t {
        std::string n;
        std::wstring w;
        std::uint32_t n_off = 0;
        std::uint32_t w_off = 0;
    };

    std::string time_abday[7];
    std::wstring time_wabday[7];
    std::string time_day[7];
    std::wstring time_wday[7];
    std::string time_abmon[12];
    std::wstring time_wabmon[12];
    std::string time_mon[12];
    std::wstring time_wmon[12];
    std::string time_am_pm[2];
    std::wstring time_wam_pm[2];
    std::string time_d_t_fmt;
    std::wstring time_wd_t_fmt;
    std::string time_d_fmt;
    std::wstring time_wd_fmt;
    std::string time_t_fmt;
    std::wstring time_wt_fmt;
    std::string time_t_fmt_ampm;
    std::wstring time_wt_fmt_ampm;
    std::string time_era_d_t_fmt;
    std::wstring time_wera_d_t_fmt;
    std::string time_era_d_fmt;
    std::wstring time_wera_d_fmt;
    std::string time_era_t_fmt;
    std::wstring time_wera_t_fmt;
    std::vector<era_st> time_eras;
    std::vector<alt_digit_t> time_alt_digits;
    __vx_time_t time_out{};

    Scanner::token_t extract_string_array(std::string* narrow, std::wstring* wide,
                                          unsigned long count);
    void parse_era(const Scanner::token_t& token);
    // The fields of one era from its converted text.
    void fill_era(era_st& e, const Scanner::token_t& token, const std::string& narrow,
                  const std::wstring& wide);
