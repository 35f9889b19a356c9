#pragma once

// Cutting a part out of a report template's text: every element of a name
// that holds a marker, start tag to end tag. krfreport leaves the chart of
// the ranges over the states out of its reports when the file holds one
// state (one point per curve draws nothing): it removes the elements that
// show the chart from its working copy of each template before the report
// library fills it, so the template's own placeholder is not left behind
// either. The marker is how the report library knows the element by its
// tag: the name of a presentation's graphic frame (' name="SIT2_CHART"'),
// the tag of a word-processor content control ('<w:tag
// w:val="SIT2_CHART"'), the name of an HTML tag element (' name="SIT3_PICTURE"').
//
// The text is scanned once. Start tags of the element are "<" + name
// followed by a blank, "/" or ">" (so "<w:sdtPr" is no "<w:sdt"), end tags
// "</" + name + ">"; an element written as one empty tag ends there.
// Elements of the name may nest (content controls do): the marker belongs
// to the innermost one open where it stands, and an element removed takes
// the elements inside it along. A marker outside any element of the name
// removes nothing, and neither does an element whose end tag is missing.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The text without those elements; *puRemoved (when given) takes how many
// were removed, *psRemoved (when given) their text, one after the other.
inline std::string KRRemoveElementsHolding(const std::string& sText, const std::string& sName,
                                           const std::string& sMarker, size_t* puRemoved = nullptr,
                                           std::string* psRemoved = nullptr)
{
    const std::string sOpen = "<" + sName;
    const std::string sClose = "</" + sName + ">";
    struct Open
    {
        size_t uStart;
        bool bMarked;
    };
    std::vector<Open> open;
    // The spans removed, in text order; one inside another is dropped when
    // the outer one closes.
    std::vector<std::pair<size_t, size_t>> spans;
    const auto remove = [&spans](size_t uFrom, size_t uTo) {
        while (!spans.empty() && spans.back().first >= uFrom)
            spans.pop_back();
        spans.emplace_back(uFrom, uTo);
    };
    // The next marker at or after the scan's position, looked for again
    // only once the scan has passed it: looking afresh at every tag would
    // read the rest of the text once per tag.
    size_t uMarker = sMarker.empty() ? std::string::npos : sText.find(sMarker);
    size_t uAt = 0;
    while (uAt < sText.size())
    {
        if (uMarker != std::string::npos && uMarker < uAt)
            uMarker = sText.find(sMarker, uAt);
        const size_t uTag = sText.find('<', uAt);
        if (uMarker != std::string::npos && (uTag == std::string::npos || uMarker <= uTag))
        {
            if (!open.empty())
                open.back().bMarked = true;
            uAt = uMarker + sMarker.size();
            continue;
        }
        if (uTag == std::string::npos)
            break;
        if (sText.compare(uTag, sClose.size(), sClose) == 0)
        {
            if (!open.empty())
            {
                if (open.back().bMarked)
                    remove(open.back().uStart, uTag + sClose.size());
                open.pop_back();
            }
            uAt = uTag + sClose.size();
            continue;
        }
        const size_t uAfter = uTag + sOpen.size();
        if (sText.compare(uTag, sOpen.size(), sOpen) != 0 || uAfter >= sText.size() ||
            !std::strchr(" \t\r\n/>", sText[uAfter]))
        {
            uAt = uTag + 1;
            continue;
        }
        const size_t uEnd = sText.find('>', uAfter);
        if (uEnd == std::string::npos)
            break;
        if (sText[uEnd - 1] == '/')
        {
            // An empty element: the marker may stand in its one tag (the
            // next marker lies past the tag's start, as no marker came
            // before it).
            if (uMarker != std::string::npos && uMarker + sMarker.size() <= uEnd + 1)
                remove(uTag, uEnd + 1);
            uAt = uEnd + 1;
            continue;
        }
        open.push_back(Open{uTag, false});
        // The marker may stand in the start tag itself: the scan goes on
        // inside it.
        uAt = uAfter;
    }
    if (puRemoved)
        *puRemoved = spans.size();
    if (psRemoved)
        psRemoved->clear();
    std::string sOut;
    sOut.reserve(sText.size());
    size_t uFrom = 0;
    for (const auto& span : spans)
    {
        sOut.append(sText, uFrom, span.first - uFrom);
        if (psRemoved)
            psRemoved->append(sText, span.first, span.second - span.first);
        uFrom = span.second;
    }
    sOut.append(sText, uFrom, std::string::npos);
    return sOut;
}
