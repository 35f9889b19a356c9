#pragma once

// How a part or a feature is drawn. The display model owns the meaning of the
// values; lower layers only store and hand them on (a feature result keeps an
// override draw style), so the enumeration lives down here.

enum KRDrawStyle : int
{
    KR_DRAWSTYLE_SURFACE = 0,
    KR_DRAWSTYLE_LINES = 1,
    KR_DRAWSTYLE_POINTS = 2,
    KR_DRAWSTYLE_OUTLINE = 3,
    KR_DRAWSTYLE_HIDDEN_LINES = 4,
    KR_DRAWSTYLE_HIDDEN = 5,
    KR_DRAWSTYLE_NONE = 6,
};
