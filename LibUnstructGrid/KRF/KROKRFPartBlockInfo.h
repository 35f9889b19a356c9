#pragma once

// KRFPartBlockInfo: what the geometry block asks of the blocks that form the
// parts of a geometry step, face sets ("*INDEXEDFACESET") and element blocks
// ("*ELEMENTS"): their node block, name, part id and colour. The geometry
// block finds such a block by type and id in its parser and reaches it
// through this interface, so it needs no block class of its own kind.

class KRRGBColor;
class KRString;

class KRFPartBlockInfo
{
public:
    // The "*NODES" block whose nodes the part uses.
    virtual int GetNodeBlockID() const = 0;
    // The name, or the description when the name is empty.
    virtual KRString GetName() const = 0;
    // -1 when none.
    virtual int GetPartID() const = 0;
    // Null when the block has no colour.
    virtual const KRRGBColor* GetColor() const = 0;

protected:
    ~KRFPartBlockInfo() = default;
};
