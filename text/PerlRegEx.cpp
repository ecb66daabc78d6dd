#define PCRE2_CODE_UNIT_WIDTH 16
#include "text/PerlRegEx.h"

#include <pcre2.h>

#include "text/Exception.h"

struct TPerlRegEx::Compiled {
    pcre2_code* code = nullptr;
    ~Compiled() { pcre2_code_free(code); }
};

namespace {
struct MatchData {
    pcre2_match_data* data;
    explicit MatchData(const pcre2_code* code) : data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
    ~MatchData() { pcre2_match_data_free(data); }
    MatchData(const MatchData&) = delete;
    MatchData& operator=(const MatchData&) = delete;
};

PCRE2_SPTR16 Units(const String& s) { return reinterpret_cast<PCRE2_SPTR16>(s.data()); }

}  // namespace

TPerlRegEx::TPerlRegEx() = default;
TPerlRegEx::~TPerlRegEx() = default;

bool TPerlRegEx::Match()
{
    if (!compiled_ || compiledFor_ != RegEx || compiledCaseLess_ != CaseLess) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        const std::uint32_t options = PCRE2_UTF | (CaseLess ? PCRE2_CASELESS : 0);
        auto compiled = std::make_unique<Compiled>();
        compiled->code = pcre2_compile(Units(RegEx), RegEx.size(), options, &error, &offset, nullptr);
        if (!compiled->code) {
            PCRE2_UCHAR16 text[256] = {};
            pcre2_get_error_message(error, text, 256);
            throw Exception(String(reinterpret_cast<const char16_t*>(text)) + u" at offset " +
                            UIntToStr(offset));
        }
        compiled_ = std::move(compiled);
        compiledFor_ = RegEx;
        compiledCaseLess_ = CaseLess;
    }
    groups_.clear();
    MatchData match(compiled_->code);
    // Windows allows unpaired surrogates in file names, and such a unit is one character of the name
    // all the same: "wxid_" followed by one is an account. PCRE matches nothing at all against an
    // invalid unit, so each is searched as U+FFFD instead. The text keeps its length, so the groups
    // are cut from the subject itself.
    const String searched = ReplaceUnpairedSurrogates(Subject);
    const int rc = pcre2_match(compiled_->code, Units(searched), searched.size(), 0, 0, match.data, nullptr);
    if (rc < 0)
        return false;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.data);
    const std::uint32_t pairs = pcre2_get_ovector_count(match.data);
    for (std::uint32_t i = 0; i < pairs; ++i) {
        if (ovector[2 * i] == PCRE2_UNSET)
            groups_.emplace_back();
        else
            groups_.push_back(Subject.substr(ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]));
    }
    return true;
}

String TPerlRegEx::Group(int index) const
{
    if (index < 0 || index >= static_cast<int>(groups_.size()))
        return String();
    return groups_[static_cast<std::size_t>(index)];
}
