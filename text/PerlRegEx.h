#pragma once
// Perl-compatible regular expressions over PCRE2 with 16-bit code units, in Unicode mode.
#include <memory>
#include <vector>

#include "text/Text.h"

class TPerlRegEx {
public:
    TPerlRegEx();
    ~TPerlRegEx();
    TPerlRegEx(const TPerlRegEx&) = delete;
    TPerlRegEx& operator=(const TPerlRegEx&) = delete;

    String RegEx;
    String Subject;
    bool CaseLess = false;

    // Searches RegEx anywhere in Subject; a pattern that does not compile raises an error.
    bool Match();
    String Group(int index) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
    String compiledFor_;
    bool compiledCaseLess_ = false;
    std::vector<String> groups_;
};
