#pragma once

// The memory sink of the web export: every write appends to one growable
// byte vector and succeeds. The bundle writers encode packets into it before
// wrapping them into blocks or Base64 text.

#include "zvlwpxBasicOutputStream.h"

namespace zvlwpx {

class ByteArrayOutputStream : public BasicOutputStream
{
public:
    ByteArrayOutputStream();
    ~ByteArrayOutputStream() override;

    bool isWritable() const override { return true; }
    size_t numBytesWritten() const override { return m_byteArray.size(); }
    bool hasErrors() const override { return false; }
    void clearErrors() override {}

    // Room for this many bytes in all, so a known amount is stored without
    // the vector growing on the way.
    void reserve(size_t byteCount) { m_byteArray.reserve(byteCount); }
    const std::vector<uint8_t>& byteArray() const { return m_byteArray; }

protected:
    bool store(const void* elements, size_t elementSize, size_t elementCount) override;

private:
    std::vector<uint8_t> m_byteArray;
};

} // namespace zvlwpx
