#pragma once

// One node as a value: its position, the user id the simulation gave it and
// the index of the node it was taken from (-1 for none). Elements and polygons
// that carry copies of their nodes hold arrays of these.

#include "Foundation/KROVector.h"

class KRNode
{
public:
    // The position is left uninitialised, as for every engine vector.
    KRNode() : m_iID(-1), m_iSourceIndex(-1) {}
    KRNode(KRNode const&) = default;
    KRNode(double fX, double fY, double fZ, int iID, int iSourceIndex)
        : m_iID(iID), m_pos(fX, fY, fZ), m_iSourceIndex(iSourceIndex)
    {
    }
    KRNode(KRVector const& pos, int iID, int iSourceIndex) : m_iID(iID), m_pos(pos), m_iSourceIndex(iSourceIndex) {}
    KRNode& operator=(KRNode const&) = default;

    void Set(KRVector const& pos, int iID, int iSourceIndex)
    {
        m_pos = pos;
        m_iID = iID;
        m_iSourceIndex = iSourceIndex;
    }
    void DisplaceNode(KRVector const& offset)
    {
        m_pos += offset;
    }

    KRVector GetPos() const { return m_pos; }
    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    int GetSourceIndex() const { return m_iSourceIndex; }
    void SetSourceIndex(int iSourceIndex) { m_iSourceIndex = iSourceIndex; }

private:
    int m_iID;
    KRVector m_pos;
    int m_iSourceIndex;
};
