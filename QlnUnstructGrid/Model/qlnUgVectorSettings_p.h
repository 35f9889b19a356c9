#pragma once

#include "qlnUgVectorSettings.h"

#include "zvlRef.h"

class KRVectorSettings;

namespace qln {
namespace ug {

class VectorSettingsPrivate
{
public:
    VectorSettingsPrivate();
    ~VectorSettingsPrivate();

    void setKRVectorSettings(KRVectorSettings* settings);
    KRVectorSettings* krVectorSettings() const { return m_krVectorSettings.p(); }
    // The bound settings to change; null, reported, when unbound.
    KRVectorSettings* writeSettings() const;
    // The bound settings, or (reported) the engine defaults to read.
    const KRVectorSettings& readSettings() const;

    zvl::ref<KRVectorSettings> m_krVectorSettings;
};

} // namespace ug
} // namespace qln
