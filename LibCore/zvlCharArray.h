#pragma once

#include <cstddef>
#include <vector>

namespace zvl {

// Byte buffer in which narrow text is handed out. It always keeps a
// terminating NUL behind the logical content, so ptr() can go straight to C
// library calls; bytes inside the content may themselves be 0.
class CharArray
{
public:
    CharArray();
    CharArray(size_t size, char c);
    CharArray(const char* str);

    // A moved-from array keeps its terminator: it is left empty, not without
    // bytes, so ptr() and size() stay valid on it.
    CharArray(const CharArray& other) = default;
    CharArray(CharArray&& other) noexcept;
    CharArray& operator=(const CharArray& other) = default;
    CharArray& operator=(CharArray&& other) noexcept;

    void resize(size_t size);
    void push_back(char c);
    size_t size() const;

    char& operator[](size_t i);
    const char& operator[](size_t i) const;

    char* ptr();
    const char* ptr() const;

private:
    std::vector<char> m_data;
};

} // namespace zvl
