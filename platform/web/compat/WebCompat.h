// Included first in every C++ file of the web build (-include). The C++ library that ships with
// Debian's Emscripten (libc++ 13) lacks std::from_chars for floating-point numbers; this gives the
// double overload with the standard's rules for the general format: an optional '-', decimal
// digits with an optional point and exponent, or "inf", "infinity", "nan"; no leading '+' or space,
// no hexadecimal prefix. The desktop build never sees this file.
#pragma once
#ifdef __cplusplus
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace solitaire::webcompat {

inline bool MatchesWord(const char* first, const char* last, const char* word) {
    size_t n = std::strlen(word);
    if (size_t(last - first) < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(first[i])) != word[i]) return false;
    return true;
}

// The end of the longest prefix of [first, last) that the general format accepts, or first.
inline const char* ScanDecimal(const char* first, const char* last) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    if (MatchesWord(p, last, "infinity")) return p + 8;
    if (MatchesWord(p, last, "inf")) return p + 3;
    if (MatchesWord(p, last, "nan")) {
        const char* q = p + 3;
        if (q < last && *q == '(') {
            const char* r = q + 1;
            while (r < last && (std::isalnum(static_cast<unsigned char>(*r)) || *r == '_')) ++r;
            if (r < last && *r == ')') return r + 1;
        }
        return q;
    }
    int digits = 0;
    while (p < last && std::isdigit(static_cast<unsigned char>(*p))) ++p, ++digits;
    if (p < last && *p == '.') {
        ++p;
        while (p < last && std::isdigit(static_cast<unsigned char>(*p))) ++p, ++digits;
    }
    if (digits == 0) return first;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        const char* exponent = q;
        while (q < last && std::isdigit(static_cast<unsigned char>(*q))) ++q;
        if (q > exponent) p = q;
    }
    return p;
}

}  // namespace solitaire::webcompat

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    const char* end = solitaire::webcompat::ScanDecimal(first, last);
    if (end == first) return {first, errc::invalid_argument};
    std::string text(first, end);
    errno = 0;
    char* parsed = nullptr;
    double result = std::strtod(text.c_str(), &parsed);
    if (parsed != text.c_str() + text.size()) return {first, errc::invalid_argument};
    if (errno == ERANGE) return {end, errc::result_out_of_range};
    value = result;
    return {end, errc()};
}

}  // namespace std
#endif
