// The name batch generation gives a locale.
#include "localedef/driver/locale_name.h"

std::string generated_locale_name(const std::string& source, const std::string& charmap) {
    // A name without a '.' makes find return npos, and substr then keeps it whole; a modifier
    // behind the first '.' is cut off.
    std::string language = source.substr(0, source.find('.'));
    const std::string codeset = charmap.substr(0, charmap.find('.'));
    const std::string::size_type at = language.find('@');
    if (at == std::string::npos) return language + "." + codeset;
    return language.substr(0, at) + "." + codeset + language.substr(at);
}
