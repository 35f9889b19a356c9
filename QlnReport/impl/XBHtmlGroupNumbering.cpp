// Numbering a group by replacing each tag name in turn would scan the whole
// content once per tag, so a group of many tags would take the tags times
// the content. What the replacements do is narrow, though: a name's
// numbered form differs from the name only in a number put after each
// "SIT" of it, and a number is digits, which never make or break a "SIT".
// So every "SIT" of a copy is one of the content's (an anchor), and a copy
// is the content with some count of numbers put after each anchor. The
// numbering keeps those counts.
//
// Where a name matches a copy depends on the counts at anchors only. Take
// the content without the digits after each anchor (the stripped text,
// which numbering leaves alone) and the name without the digits after each
// "SIT" of it: the name matches the copy where its stripped form occurs in
// the stripped text and, at each anchor the occurrence covers, the digits
// there (the numbers put, then the content's own) equal the digits the
// name has after that "SIT" (or begin with them, at the name's end). A
// name that begins with digits, or with "T" or "IT" and digits, may also
// begin inside an anchor: it gets a second form that takes the anchor's
// "SIT" as context. All forms of all names are found in one pass over the
// stripped text (Aho-Corasick). Then each tag, in tag order, takes its
// name's occurrences left to right without overlaps, as a replacement
// does, and counts one number at each anchor of its own "SIT"s. An
// occurrence that can never match again (the digits at one of its anchors
// grew past the name's) is dropped, and a name whose pass matched nothing
// is not passed again until some count changes, so the repeats of a tag
// cost nothing.
//
// When no form of any name asks for digits, the matches do not depend on
// the number: the counts are made once, and every copy only spells them.
//
// Real groups have fewer places where names occur than bytes, and check
// each of them a few times; hostile ones can have the names times the text
// of places (names that overlap everywhere) or check them once per change
// of thousands of other tags (places that wait for digits). So the places
// are counted as they are found and the checks as they are made, each
// against a multiple of the group's bytes (MaxMatches, MaxSteps), and a
// group past either is refused: time and memory stay linear in its bytes.

#include "impl/XBHtmlGroupNumbering.h"

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

constexpr uint32_t kNoName = std::numeric_limits<uint32_t>::max();
// The offset, among the digits put before a stripped character, of the
// character itself: after all of them.
constexpr uint64_t kOnCharacter = std::numeric_limits<uint64_t>::max();
constexpr std::string_view kSit("SIT");

bool XBIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

size_t XBDigitRun(std::string_view text, size_t from)
{
    size_t u = from;
    while (u < text.size() && XBIsDigit(text[u]))
        ++u;
    return u - from;
}

// A place in a copy: a place of the stripped text and, among the digits put
// before that place (after an anchor ending there), how many come first.
using XBCopyPlace = std::pair<size_t, uint64_t>;

// Every occurrence of a set of byte patterns in one pass (Aho-Corasick):
// a trie of the patterns with links to the longest proper suffix that is
// also in the trie. The root's children sit in a table, deeper ones in
// sibling lists (few children each).
class XBPatternSearch
{
public:
    XBPatternSearch() { std::fill(m_aRoot, m_aRoot + 256, -1); }

    void Add(std::string_view pattern, uint32_t uId)
    {
        int32_t node = 0;
        for (const char ch : pattern)
        {
            const unsigned char b = static_cast<unsigned char>(ch);
            int32_t next = Child(node, b);
            if (next < 0)
            {
                next = static_cast<int32_t>(m_aNodes.size());
                m_aNodes.push_back(Node());
                m_aNodes.back().byte = b;
                if (node == 0)
                {
                    m_aRoot[b] = next;
                }
                else
                {
                    m_aNodes[static_cast<size_t>(next)].sibling = m_aNodes[static_cast<size_t>(node)].child;
                    m_aNodes[static_cast<size_t>(node)].child = next;
                }
            }
            node = next;
        }
        Node& end = m_aNodes[static_cast<size_t>(node)];
        m_aOutputs.push_back(Output{uId, pattern.size(), end.output});
        end.output = static_cast<int32_t>(m_aOutputs.size() - 1);
    }

    void Build()
    {
        std::vector<int32_t> queue;
        queue.reserve(m_aNodes.size());
        for (const int32_t child : m_aRoot)
            if (child >= 0)
                queue.push_back(child);
        for (size_t q = 0; q < queue.size(); ++q)
        {
            const int32_t u = queue[q];
            for (int32_t v = m_aNodes[static_cast<size_t>(u)].child; v >= 0;
                 v = m_aNodes[static_cast<size_t>(v)].sibling)
            {
                const unsigned char b = m_aNodes[static_cast<size_t>(v)].byte;
                int32_t f = m_aNodes[static_cast<size_t>(u)].fail;
                int32_t g = Child(f, b);
                while (g < 0 && f != 0)
                {
                    f = m_aNodes[static_cast<size_t>(f)].fail;
                    g = Child(f, b);
                }
                Node& node = m_aNodes[static_cast<size_t>(v)];
                node.fail = g < 0 ? 0 : g;
                const Node& fail = m_aNodes[static_cast<size_t>(node.fail)];
                node.outLink = fail.output >= 0 ? node.fail : fail.outLink;
                queue.push_back(v);
            }
        }
    }

    // found(pattern id, start) for every occurrence, by end, while it
    // answers true; false when it stopped the search.
    template <typename Found>
    bool Find(std::string_view text, Found&& found) const
    {
        int32_t state = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const unsigned char b = static_cast<unsigned char>(text[i]);
            int32_t next = Child(state, b);
            while (next < 0 && state != 0)
            {
                state = m_aNodes[static_cast<size_t>(state)].fail;
                next = Child(state, b);
            }
            state = next < 0 ? 0 : next;
            const Node& node = m_aNodes[static_cast<size_t>(state)];
            for (int32_t x = node.output >= 0 ? state : node.outLink; x >= 0;
                 x = m_aNodes[static_cast<size_t>(x)].outLink)
                for (int32_t o = m_aNodes[static_cast<size_t>(x)].output; o >= 0;
                     o = m_aOutputs[static_cast<size_t>(o)].next)
                    if (!found(m_aOutputs[static_cast<size_t>(o)].id,
                               i + 1 - m_aOutputs[static_cast<size_t>(o)].length))
                        return false;
        }
        return true;
    }

private:
    struct Node
    {
        int32_t child = -1;
        int32_t sibling = -1;
        int32_t fail = 0;
        int32_t output = -1;  // the patterns ending here
        int32_t outLink = -1; // the nearest suffix node where patterns end
        unsigned char byte = 0;
    };
    struct Output
    {
        uint32_t id;
        size_t length;
        int32_t next;
    };

    int32_t Child(int32_t node, unsigned char b) const
    {
        if (node == 0)
            return m_aRoot[b];
        for (int32_t c = m_aNodes[static_cast<size_t>(node)].child; c >= 0;
             c = m_aNodes[static_cast<size_t>(c)].sibling)
            if (m_aNodes[static_cast<size_t>(c)].byte == b)
                return c;
        return -1;
    }

    std::vector<Node> m_aNodes = std::vector<Node>(1);
    std::vector<Output> m_aOutputs;
    int32_t m_aRoot[256];
};

} // namespace

// What the digits at an anchor must be for a form to match there.
enum class XBJunctionMode : unsigned char
{
    Exact,  // the digits are the name's (none, when the name has none there)
    Prefix, // they begin with the name's: the name ends among them
    Suffix, // they end with the name's: the name begins among them
    None    // the name ends with the anchor's "SIT"
};

struct XBHtmlGroupNumbering::Variant
{
    struct Junction
    {
        size_t end;              // in the pattern, one past the anchor's "T"
        std::string_view digits; // the name's digits there
        XBJunctionMode mode;
        bool own; // a "SIT" of the name, numbered by a match
    };

    std::string pattern; // the stripped form, context first
    uint32_t name = 0;
    // Pattern bytes before the match: 0; 1 or 2 for a name that begins with
    // "IT" or "T" and digits; 3 for one that begins with digits (the match
    // then begins among the anchor's digits).
    size_t context = 0;
    // For a form without context that begins with "T" (1) or "IT" (2): it
    // can begin inside an anchor, whose digits must then be none.
    size_t partialAnchor = 0;
    std::vector<Junction> junctions;
};

struct XBHtmlGroupNumbering::Candidate
{
    size_t start; // of the pattern in the stripped text
    uint32_t variant;
    uint32_t firstAnchor; // of the first junction, or the partial anchor
    bool partial;
};

XBHtmlGroupNumbering::XBHtmlGroupNumbering(std::string_view content, const std::vector<std::string_view>& tags)
    : m_content(content)
{
    FindAnchors();
    std::unordered_map<std::string_view, uint32_t> names;
    m_aTagNames.reserve(tags.size());
    for (const std::string_view tag : tags)
    {
        if (tag.find(kSit) == std::string_view::npos)
        {
            m_aTagNames.push_back(kNoName);
            continue;
        }
        const auto found = names.emplace(tag, static_cast<uint32_t>(names.size()));
        if (found.second)
            AddName(tag, found.first->second);
        m_aTagNames.push_back(found.first->second);
    }
    m_aNameFirst.assign(names.size() + 1, 0);
    FindCandidates();
}

XBHtmlGroupNumbering::~XBHtmlGroupNumbering() = default;

void XBHtmlGroupNumbering::FindAnchors()
{
    m_sStripped.reserve(m_content.size());
    size_t uFrom = 0;
    for (size_t q = m_content.find(kSit); q != std::string_view::npos; q = m_content.find(kSit, uFrom))
    {
        const size_t uEnd = q + kSit.size();
        const size_t uDigits = XBDigitRun(m_content, uEnd);
        m_sStripped.append(m_content, uFrom, uEnd - uFrom);
        m_aAnchorEnd.push_back(uEnd);
        m_aAnchorStrippedEnd.push_back(m_sStripped.size());
        m_aAnchorDigits.push_back(static_cast<uint32_t>(uDigits));
        uFrom = uEnd + uDigits;
    }
    m_sStripped.append(m_content, uFrom, std::string_view::npos);
    m_aCount.assign(m_aAnchorEnd.size(), 0);
}

void XBHtmlGroupNumbering::AddName(std::string_view name, uint32_t uName)
{
    // The name from a place on, stripped, with a junction at each "SIT".
    const auto appendStripped = [name](Variant& variant, size_t uFrom) {
        size_t u = uFrom;
        for (size_t s = name.find(kSit, uFrom); s != std::string_view::npos; s = name.find(kSit, u))
        {
            const size_t uEnd = s + kSit.size();
            const size_t uDigits = XBDigitRun(name, uEnd);
            variant.pattern.append(name, u, uEnd - u);
            const bool bLast = uEnd + uDigits == name.size();
            const XBJunctionMode mode =
                !bLast ? XBJunctionMode::Exact : (uDigits == 0 ? XBJunctionMode::None : XBJunctionMode::Prefix);
            variant.junctions.push_back({variant.pattern.size(), name.substr(uEnd, uDigits), mode, true});
            u = uEnd + uDigits;
        }
        variant.pattern.append(name, u, std::string_view::npos);
    };
    // A form whose match begins inside an anchor's "SIT" or digits: the
    // anchor's "SIT" as context, the name's leading digits as its digits.
    const auto addInAnchor = [&](size_t uContext, size_t uDigitsFrom, XBJunctionMode mode) {
        const size_t uDigits = XBDigitRun(name, uDigitsFrom);
        Variant variant;
        variant.name = uName;
        variant.context = uContext;
        variant.pattern.assign(kSit);
        variant.junctions.push_back({kSit.size(), name.substr(uDigitsFrom, uDigits), mode, false});
        appendStripped(variant, uDigitsFrom + uDigits);
        m_aVariants.push_back(std::move(variant));
        m_bNumberFree = false;
    };

    Variant plain;
    plain.name = uName;
    appendStripped(plain, 0);
    if (name.compare(0, 1, "T") == 0)
        plain.partialAnchor = 1;
    if (name.compare(0, 2, "IT") == 0)
        plain.partialAnchor = 2;
    for (const Variant::Junction& junction : plain.junctions)
        if (!junction.digits.empty())
            m_bNumberFree = false;
    m_aVariants.push_back(std::move(plain));

    if (XBIsDigit(name[0]))
        addInAnchor(3, 0, XBJunctionMode::Suffix);
    if (name.size() > 1 && name[0] == 'T' && XBIsDigit(name[1]))
        addInAnchor(2, 1, XBJunctionMode::Exact);
    if (name.size() > 2 && name[0] == 'I' && name[1] == 'T' && XBIsDigit(name[2]))
        addInAnchor(1, 2, XBJunctionMode::Exact);
}

void XBHtmlGroupNumbering::FindCandidates()
{
    XBPatternSearch search;
    for (size_t v = 0; v < m_aVariants.size(); ++v)
        search.Add(m_aVariants[v].pattern, static_cast<uint32_t>(v));
    search.Build();
    const size_t uMaxCandidates = MaxMatches();
    const bool bAll = search.Find(m_sStripped, [this, uMaxCandidates](uint32_t v, size_t uStart) {
        const Variant& variant = m_aVariants[v];
        // Every "SIT" of the stripped text is an anchor.
        const size_t uFirstEnd = uStart + variant.junctions.front().end;
        const auto anchor = std::lower_bound(m_aAnchorStrippedEnd.begin(), m_aAnchorStrippedEnd.end(), uFirstEnd);
        if (anchor == m_aAnchorStrippedEnd.end() || *anchor != uFirstEnd)
            return true;
        uint32_t uAnchor = static_cast<uint32_t>(anchor - m_aAnchorStrippedEnd.begin());
        bool bPartial = false;
        const size_t uBefore = kSit.size() - variant.partialAnchor;
        if (variant.partialAnchor > 0 && uStart >= uBefore && uAnchor > 0 &&
            m_aAnchorStrippedEnd[uAnchor - 1] == uStart + variant.partialAnchor &&
            m_sStripped.compare(uStart - uBefore, uBefore, kSit.data(), uBefore) == 0)
        {
            bPartial = true;
            --uAnchor;
        }
        m_aCandidates.push_back({uStart, v, uAnchor, bPartial});
        return m_aCandidates.size() <= uMaxCandidates;
    });
    if (!bAll)
    {
        // Names that overlap everywhere (a tag of each run length of "SIT"
        // beside a long run of it): refused before the places are sorted.
        m_eRefusal = Refusal::Matches;
        std::vector<Candidate>().swap(m_aCandidates);
        return;
    }
    // By name, then by where the match begins (digits before the
    // character they precede).
    const auto key = [this](const Candidate& c) {
        const Variant& variant = m_aVariants[c.variant];
        return std::make_tuple(variant.name, c.start + variant.context, variant.context == kSit.size() ? 0 : 1);
    };
    std::sort(m_aCandidates.begin(), m_aCandidates.end(),
              [&key](const Candidate& a, const Candidate& b) { return key(a) < key(b); });
    for (const Candidate& c : m_aCandidates)
        ++m_aNameFirst[m_aVariants[c.variant].name + 1];
    for (size_t n = 1; n < m_aNameFirst.size(); ++n)
        m_aNameFirst[n] += m_aNameFirst[n - 1];
}

size_t XBHtmlGroupNumbering::CurrentLength(size_t uAnchor, std::string_view number) const
{
    return static_cast<size_t>(m_aCount[uAnchor]) * number.size() + m_aAnchorDigits[uAnchor];
}

char XBHtmlGroupNumbering::CurrentAt(size_t uAnchor, size_t k, std::string_view number) const
{
    const size_t uNumbers = static_cast<size_t>(m_aCount[uAnchor]) * number.size();
    return k < uNumbers ? number[k % number.size()] : m_content[m_aAnchorEnd[uAnchor] + (k - uNumbers)];
}

bool XBHtmlGroupNumbering::CurrentEquals(size_t uAnchor, std::string_view text, std::string_view number) const
{
    // text is as long as the digits, or shorter and compared at the start.
    for (size_t k = 0; k < text.size(); ++k)
        if (CurrentAt(uAnchor, k, number) != text[k])
            return false;
    return true;
}

int XBHtmlGroupNumbering::Check(const Candidate& candidate, std::string_view number)
{
    const Variant& variant = m_aVariants[candidate.variant];
    m_uSteps += 1 + variant.junctions.size();
    size_t uAnchor = candidate.firstAnchor;
    // Digits only grow: none that are too many become fewer again.
    if (candidate.partial)
    {
        if (CurrentLength(uAnchor, number) > 0)
            return 0;
        ++uAnchor;
    }
    int iResult = 2;
    for (const Variant::Junction& junction : variant.junctions)
    {
        const size_t uLength = CurrentLength(uAnchor, number);
        const size_t uWanted = junction.digits.size();
        switch (junction.mode)
        {
        case XBJunctionMode::None: break;
        case XBJunctionMode::Exact:
            if (uLength > uWanted)
                return 0;
            if (uLength < uWanted)
                iResult = 1;
            else if (!CurrentEquals(uAnchor, junction.digits, number))
                return 0;
            break;
        case XBJunctionMode::Prefix:
            if (uLength < uWanted || !CurrentEquals(uAnchor, junction.digits, number))
            {
                // Once the numbers alone are as long, the first digits
                // stay what they are.
                if (static_cast<size_t>(m_aCount[uAnchor]) * number.size() >= uWanted)
                    return 0;
                iResult = 1;
            }
            break;
        case XBJunctionMode::Suffix:
        {
            bool bEnds = uLength >= uWanted;
            for (size_t k = 0; bEnds && k < uWanted; ++k)
                bEnds = CurrentAt(uAnchor, uLength - uWanted + k, number) == junction.digits[k];
            if (!bEnds)
            {
                // The content's own digits alone decide the last ones.
                if (m_aAnchorDigits[uAnchor] >= uWanted)
                    return 0;
                iResult = 1;
            }
            break;
        }
        }
        ++uAnchor;
    }
    return iResult;
}

void XBHtmlGroupNumbering::Number(std::string_view number)
{
    std::fill(m_aCount.begin(), m_aCount.end(), 0);
    const size_t uNames = m_aNameFirst.size() - 1;
    m_aNameLive.resize(uNames);
    for (size_t n = 0; n < uNames; ++n)
        m_aNameLive[n] = m_aNameFirst[n + 1] - m_aNameFirst[n];
    m_aLive.resize(m_aCandidates.size());
    for (size_t c = 0; c < m_aLive.size(); ++c)
        m_aLive[c] = static_cast<uint32_t>(c);
    m_aNameIdleAt.assign(uNames, 0);
    m_uNumbersPut = 0;
    m_uSteps = 0;
    const uint64_t uMaxNumbers = (kMaxGrowthFactor * m_content.size() + 1024) / number.size();
    const uint64_t uMaxSteps = MaxSteps();

    uint64_t uChanges = 1;
    std::vector<uint32_t> selected;
    for (const uint32_t n : m_aTagNames)
    {
        if (n == kNoName || m_aNameIdleAt[n] == uChanges)
            continue;
        uint32_t* const pLive = m_aLive.data() + m_aNameFirst[n];
        uint32_t uKept = 0;
        XBCopyPlace lastEnd(0, 0);
        selected.clear();
        for (uint32_t i = 0; i < m_aNameLive[n]; ++i)
        {
            const uint32_t c = pLive[i];
            const Candidate& candidate = m_aCandidates[c];
            const int iMatch = Check(candidate, number);
            // A name's places are checked again after each change: places
            // of one name that wait for digits, between the changes of
            // thousands of other tags, would be checked thousands of times.
            if (m_uSteps > uMaxSteps)
            {
                m_eRefusal = Refusal::Steps;
                return;
            }
            if (iMatch == 0)
                continue;
            pLive[uKept++] = c;
            if (iMatch == 1)
                continue;
            const Variant& variant = m_aVariants[candidate.variant];
            XBCopyPlace start(candidate.start + variant.context, kOnCharacter);
            if (variant.context == kSit.size())
                start.second = CurrentLength(candidate.firstAnchor, number) - variant.junctions.front().digits.size();
            if (start < lastEnd)
                continue;
            selected.push_back(c);
            const Variant::Junction& last = variant.junctions.back();
            const size_t uEnd = candidate.start + variant.pattern.size();
            lastEnd = XBCopyPlace(uEnd, last.mode == XBJunctionMode::Prefix && last.end == variant.pattern.size()
                                            ? last.digits.size()
                                            : 0);
        }
        m_aNameLive[n] = uKept;
        if (selected.empty())
        {
            m_aNameIdleAt[n] = uChanges;
            continue;
        }
        for (const uint32_t c : selected)
        {
            const Candidate& candidate = m_aCandidates[c];
            size_t uAnchor = candidate.firstAnchor + (candidate.partial ? 1 : 0);
            for (const Variant::Junction& junction : m_aVariants[candidate.variant].junctions)
            {
                if (junction.own)
                {
                    ++m_aCount[uAnchor];
                    if (++m_uNumbersPut > uMaxNumbers)
                    {
                        m_eRefusal = Refusal::Growth;
                        return;
                    }
                }
                ++uAnchor;
            }
        }
        ++uChanges;
    }
}

size_t XBHtmlGroupNumbering::MaxMatches() const
{
    return kMaxMatchesPerByte * m_content.size() + kMatchMargin;
}

uint64_t XBHtmlGroupNumbering::MaxSteps() const
{
    return kMaxStepsPerByte * static_cast<uint64_t>(m_content.size()) + kStepMargin;
}

bool XBHtmlGroupNumbering::AppendCopy(std::string_view number, std::string& sOut)
{
    if (number.empty() || m_eRefusal != Refusal::None)
        return false;
    if (!m_bNumbered || !m_bNumberFree)
    {
        // Without digits in any form, any one-digit number stands for all.
        Number(m_bNumberFree ? std::string_view("1") : number);
        m_bNumbered = true;
    }
    if (m_eRefusal == Refusal::None && m_uNumbersPut * number.size() > kMaxGrowthFactor * m_content.size() + 1024)
        m_eRefusal = Refusal::Growth;
    if (m_eRefusal != Refusal::None)
        return false;
    size_t uFrom = 0;
    for (size_t a = 0; a < m_aAnchorEnd.size(); ++a)
    {
        if (m_aCount[a] == 0)
            continue;
        sOut.append(m_content, uFrom, m_aAnchorEnd[a] - uFrom);
        for (uint32_t k = 0; k < m_aCount[a]; ++k)
            sOut.append(number);
        uFrom = m_aAnchorEnd[a];
    }
    sOut.append(m_content, uFrom, std::string_view::npos);
    return true;
}
