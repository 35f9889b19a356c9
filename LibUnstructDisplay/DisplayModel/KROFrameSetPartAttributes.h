#pragma once

// KRFrameSetPartAttributes: how one part slot of a frame set is drawn, the
// same in every frame: the part's identity (FEM model id, part id), an
// optional transformation and four groups of settings (general attributes,
// material, texture, fringes). The frame set holds one reference per slot.
//
// Every setter of a sub-record that changes a value reports the field's
// change code to the owning frame set (KRFrameSet::AttributeChanged), which
// invalidates what depends on it. A record without owner (a temporary, the
// grid API's detached settings) reports nothing; copies never take the
// owner. The same codes, the legacy part-attribute property ids, address the
// attributes generically through KRPropertyValue.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROColor.h"
#include "Foundation/KROIdentifiers.h"
#include "DisplayModel/KROPartAttributes.h"
#include "DisplayModel/KROPartMaterial.h"
#include "DisplayModel/KROScalarAttributes.h"
#include "KROTextureAttributes.h"

class KRFrameSet;
class KRMatrix4;
class KRPropertyValue;

class KRFrameSetPartAttributes : public KRRefCountClass
{
public:
    // Identity (-1, -1), no matrix, no owner, the defaults of part index -1.
    KRFrameSetPartAttributes();
    ~KRFrameSetPartAttributes() override;
    KRFrameSetPartAttributes(const KRFrameSetPartAttributes&) = delete;
    KRFrameSetPartAttributes& operator=(const KRFrameSetPartAttributes&) = delete;

    // Identity, the four sub-records and a copy of the matrix; the owner
    // stays and nothing is reported.
    virtual void Copy(const KRFrameSetPartAttributes& other);
    // Every default, through the setters (an owned record reports what
    // changes), with the palette colour of the part index as front and back
    // colour. Identity, matrix and owner stay.
    virtual void SetDefaultAttributes(int iPartIndex);

    // Entry i modulo 8 of the default part palette; entry 0 for i < 0.
    static KRByteColor GetDefaultPartColor(int iPartIndex);

    const KRFrameSetPartIdent& GetFrameSetPartIdent() const { return m_ident; }
    void SetFrameSetPartIdent(const KRFrameSetPartIdent& ident) { m_ident = ident; }
    void SetOwner(KRFrameSet* pOwner) { m_pOwnerFrameSet = pOwner; }
    KRFrameSet* GetOwner() const { return m_pOwnerFrameSet; }

    // Null removes the matrix. Reports the transformation code to the owner
    // even when the matrix did not change.
    void SetTransformationMatrix(const KRMatrix4* pMatrix);
    // The matrix, or identity and false when there is none.
    bool GetTransformationMatrix(KRMatrix4* pMatrix) const;
    const KRMatrix4* GetTransformationMatrix() const { return m_pTransformation; }

    KRPartAttributes& GetPartAttributes() { return m_partAttributes; }
    const KRPartAttributes& GetPartAttributes() const { return m_partAttributes; }
    KRPartMaterial& GetMaterial() { return m_material; }
    const KRPartMaterial& GetMaterial() const { return m_material; }
    KRTextureAttributes& GetTextureAttributes() { return m_textureAttributes; }
    const KRTextureAttributes& GetTextureAttributes() const { return m_textureAttributes; }
    KRScalarAttributes& GetScalarAttributes() { return m_scalarAttributes; }
    const KRScalarAttributes& GetScalarAttributes() const { return m_scalarAttributes; }

    // Sets the attribute the property's id names from its payload; the
    // setter's answer. An id the record does not handle (and the image id
    // with a null pointer) sets *pbNotFound and answers false.
    bool ApplyPartAttribute(const KRPropertyValue* pProperty, bool* pbNotFound);
    // Stores the attribute with the id into the property (id included);
    // false, property untouched, for an id the record does not handle.
    bool GetPartAttribute(int iID, KRPropertyValue* pProperty) const;

    // Passes the code to the owner's AttributeChanged; nothing for a null
    // record or one without owner.
    static void SafeTriggerAttributeChangedCall(KRFrameSetPartAttributes* pAttributes, int iCode);

private:
    KRFrameSetPartIdent m_ident;
    KRMatrix4* m_pTransformation;
    KRFrameSet* m_pOwnerFrameSet;
    KRPartAttributes m_partAttributes;
    KRPartMaterial m_material;
    KRTextureAttributes m_textureAttributes;
    KRScalarAttributes m_scalarAttributes;
};
