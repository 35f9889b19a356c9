#pragma once

// Older files name some values of part-attributes groups by deprecated
// property IDs. The readers of both result formats move them to the current
// IDs before the groups reach the display, by these two steps.

class KRLegacyPropertyGroupAPI;
class KRPropertyValue;

// The texture value of a part-attributes group under its current ID: the
// group's value of the current ID, else its value of the deprecated ID,
// which is given the current ID. Null when the group has neither.
KRPropertyValue* KRLegacyTakePartTexture(KRLegacyPropertyGroupAPI* pGroup);

// Sets the part colour and back colour from the deprecated front and back
// colours, where the group holds those.
void KRLegacyCopyDeprecatedPartColors(KRLegacyPropertyGroupAPI* pGroup);
