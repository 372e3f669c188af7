#include "macro/bc_number.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "macro/bc_functions.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// strtold reads the user's decimal separator; macro numbers never do.
locale_t CLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

bool ParseExpressionNumber(std::string_view s, long double& value)
{
    if (s.size() >= 2 && s[0] == '0' && s[1] != '.')
        return false;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < s.size() && s[i] == 'E') {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != s.size())
        return false;
    const std::string text(s);
    value = CheckedResult(strtold_l(text.c_str(), nullptr, CLocale()));
    return true;
}
