#include "KROTextureAttributes.h"

#include "KROImage.h"

KRTextureAttributes::KRTextureAttributes()
    : m_bEnabled(false), m_bEnvironmentMapping(false), m_bDecal(false), m_bFilterNearest(false),
      m_wrapMode(KR_TEXTURE_WM_REPEAT), m_pImage(nullptr)
{}

KRTextureAttributes::KRTextureAttributes(const KRTextureAttributes& other)
    : m_bEnabled(other.m_bEnabled), m_bEnvironmentMapping(other.m_bEnvironmentMapping), m_bDecal(other.m_bDecal),
      m_bFilterNearest(other.m_bFilterNearest), m_wrapMode(other.m_wrapMode), m_pImage(other.m_pImage)
{
    if (m_pImage)
        m_pImage->addRef();
}

KRTextureAttributes& KRTextureAttributes::operator=(const KRTextureAttributes& other)
{
    m_bEnabled = other.m_bEnabled;
    m_bEnvironmentMapping = other.m_bEnvironmentMapping;
    m_bDecal = other.m_bDecal;
    m_bFilterNearest = other.m_bFilterNearest;
    m_wrapMode = other.m_wrapMode;
    SetImage(other.m_pImage);
    return *this;
}

KRTextureAttributes::~KRTextureAttributes()
{
    if (m_pImage)
        m_pImage->release();
}

bool KRTextureAttributes::Enable(bool bEnable)
{
    if (m_bEnabled == bEnable)
        return false;
    m_bEnabled = bEnable;
    return true;
}

bool KRTextureAttributes::SetEnvironmentMapping(bool bEnvironmentMapping)
{
    if (m_bEnvironmentMapping == bEnvironmentMapping)
        return false;
    m_bEnvironmentMapping = bEnvironmentMapping;
    return true;
}

bool KRTextureAttributes::SetDecal(bool bDecal)
{
    if (m_bDecal == bDecal)
        return false;
    m_bDecal = bDecal;
    return true;
}

bool KRTextureAttributes::SetFilterNearest(bool bFilterNearest)
{
    if (m_bFilterNearest == bFilterNearest)
        return false;
    m_bFilterNearest = bFilterNearest;
    return true;
}

bool KRTextureAttributes::SetTextureWrapMode(KRTextureWrapMode wrapMode)
{
    if (m_wrapMode == wrapMode)
        return false;
    m_wrapMode = wrapMode;
    return true;
}

bool KRTextureAttributes::SetImage(KRRGBImage* pImage)
{
    if (m_pImage == pImage)
        return false;
    // Take the new reference before dropping the old one.
    if (pImage)
        pImage->addRef();
    KRRGBImage* pOld = m_pImage;
    m_pImage = pImage;
    if (pOld)
        pOld->release();
    return true;
}
