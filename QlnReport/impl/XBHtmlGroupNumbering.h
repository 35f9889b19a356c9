#pragma once

// The numbered copies of one generic group of an HTML template: the group's
// content with each tag name of the group, in tag order, replaced wherever
// it occurs by its form numbered for a snapshot (every "SIT" in the name
// followed by the number). Made once per group, it gives each copy in time
// that grows with the content, the tags and their occurrences, not with
// the tags times the content (see the source for how).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class XBHtmlGroupNumbering
{
public:
    // The tag names in tag order, repeats kept; none is empty. The content
    // and the names must outlive the numbering.
    XBHtmlGroupNumbering(std::string_view content, const std::vector<std::string_view>& tags);
    ~XBHtmlGroupNumbering();
    XBHtmlGroupNumbering(const XBHtmlGroupNumbering&) = delete;
    XBHtmlGroupNumbering& operator=(const XBHtmlGroupNumbering&) = delete;

    // Appends the copy numbered with the decimal digits given. False (and
    // nothing appended) when the group is refused; refusal() says why.
    [[nodiscard]] bool AppendCopy(std::string_view number, std::string& sOut);

    // Why a group is refused. Its time and memory stay linear in its bytes:
    enum class Refusal
    {
        None,
        // The numbers put into one copy would take more than
        // kMaxGrowthFactor times the content (a few tags that match
        // themselves again, repeated thousands of times, would number
        // every place thousands of times).
        Growth,
        // The names of the tags occur at more than MaxMatches() places of
        // the content (every length of a run of "SIT" as a name, beside a
        // long run: the places would grow with the names times the run).
        Matches,
        // Numbering one copy would check more than MaxSteps() places and
        // their "SIT"s (places of one name that wait for digits, checked
        // again after each change by thousands of other tags).
        Steps
    };
    Refusal refusal() const { return m_eRefusal; }
    size_t MaxMatches() const;
    uint64_t MaxSteps() const;

    static constexpr size_t kMaxGrowthFactor = 4;
    // Real groups have fewer places than bytes, and check each a few times.
    static constexpr size_t kMaxMatchesPerByte = 1;
    static constexpr size_t kMatchMargin = 4096;
    static constexpr uint64_t kMaxStepsPerByte = 16;
    static constexpr uint64_t kStepMargin = 1u << 16;

private:
    struct Variant;
    struct Candidate;

    void FindAnchors();
    void AddName(std::string_view name, uint32_t uName);
    void FindCandidates();
    // The counts for the number; a refusal is noted in m_eRefusal.
    void Number(std::string_view number);
    // 2 for a match, 1 for none now, 0 for none ever (the candidate is
    // dropped).
    int Check(const Candidate& candidate, std::string_view number);
    bool CurrentEquals(size_t uAnchor, std::string_view text, std::string_view number) const;
    char CurrentAt(size_t uAnchor, size_t k, std::string_view number) const;
    size_t CurrentLength(size_t uAnchor, std::string_view number) const;

    std::string_view m_content;
    // The content without the digits that follow each "SIT" (an anchor):
    // numbers go there, so the matches of a name are looked for in a text
    // that numbering does not change.
    std::string m_sStripped;
    std::vector<size_t> m_aAnchorEnd;         // in the content, one past the "T"
    std::vector<size_t> m_aAnchorStrippedEnd; // the same place in m_sStripped
    std::vector<uint32_t> m_aAnchorDigits;    // digits the content has there
    std::vector<uint32_t> m_aCount;           // numbers put there so far

    std::vector<Variant> m_aVariants;
    std::vector<Candidate> m_aCandidates; // by name, then by start
    // The tags in order, as names (kNoName for a name without "SIT", whose
    // numbered form is itself).
    std::vector<uint32_t> m_aTagNames;
    std::vector<uint32_t> m_aNameFirst; // each name's candidates: [first, first + live)
    std::vector<uint32_t> m_aNameLive;
    std::vector<uint32_t> m_aLive;       // candidate indices, grouped by name
    std::vector<uint64_t> m_aNameIdleAt; // the change count when a pass of the name last matched nothing (0: never)
    bool m_bNumberFree = true;           // whether the matches do not depend on the number
    bool m_bNumbered = false;
    Refusal m_eRefusal = Refusal::None;
    uint64_t m_uNumbersPut = 0;
    uint64_t m_uSteps = 0; // checked in the numbering so far
};
