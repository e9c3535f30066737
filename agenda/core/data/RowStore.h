#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace data::detail {

// The rows of an open data set, packed: every row is one record in a single
// byte arena, each cell a tag byte followed by its payload (integers as
// zig-zag varints, doubles as 8 bytes, texts and blobs as a varint length
// and their UTF-8 bytes). A 200,000-row contact list costs little more than
// its text; reading a cell walks the record, which is short.
class RowStore
{
public:
    enum Tag : uint8_t { Null = 0, Int = 1, Double = 2, Text = 3, Blob = 4 };

    struct Cell
    {
        Tag tag = Null;
        int64_t i = 0;
        double d = 0;
        const char* p = nullptr;
        uint32_t len = 0;
    };

    void clear(bool release = true)
    {
        m_cachedRow = -1;
        m_arena.clear();
        m_offsets.clear();
        if (release) {
            m_arena.shrink_to_fit();
            m_offsets.shrink_to_fit();
        }
        m_waste = 0;
    }
    void reserve(size_t rows) { m_offsets.reserve(rows); }
    // Gives back the room reserved for growth, once the rows are read.
    void shrink()
    {
        m_cachedRow = -1;
        if (m_arena.capacity() - m_arena.size() > std::max<size_t>(65536, m_arena.size() / 8))
            m_arena.shrink_to_fit();
        if (m_offsets.capacity() - m_offsets.size() > std::max<size_t>(8192, m_offsets.size() / 8))
            m_offsets.shrink_to_fit();
    }

    int rowCount() const { return int(m_offsets.size()); }

    // Building a row: begin, one put per column, end.
    void begin()
    {
        m_cachedRow = -1; // the arena may move
        if (m_arena.capacity() == 0) {
            // Room for a few rows at once: growing from nothing a byte at a
            // time costs most of the reading of a one-row result.
            m_arena.reserve(2048);
            m_offsets.reserve(16);
        }
        m_start = m_arena.size();
    }
    void putNull() { m_arena.push_back(char(Null)); }
    void putInt(int64_t v)
    {
        m_arena.push_back(char(Int));
        uint64_t z = (uint64_t(v) << 1) ^ uint64_t(v >> 63);
        while (z >= 0x80) {
            m_arena.push_back(char(uint8_t(z) | 0x80));
            z >>= 7;
        }
        m_arena.push_back(char(uint8_t(z)));
    }
    void putDouble(double v)
    {
        m_arena.push_back(char(Double));
        const size_t at = m_arena.size();
        m_arena.resize(at + 8);
        std::memcpy(m_arena.data() + at, &v, 8);
    }
    void putBytes(Tag tag, const char* p, uint32_t len)
    {
        m_arena.push_back(char(tag));
        uint32_t z = len;
        while (z >= 0x80) {
            m_arena.push_back(char(uint8_t(z) | 0x80));
            z >>= 7;
        }
        m_arena.push_back(char(uint8_t(z)));
        m_arena.insert(m_arena.end(), p, p + len);
    }
    // Appends the row built since begin(); returns its index.
    int endAppend()
    {
        m_offsets.push_back(m_start);
        return int(m_offsets.size()) - 1;
    }
    // The row built since begin() replaces row r (the old bytes become waste).
    void endReplace(int r)
    {
        m_cachedRow = -1;
        m_waste += recordSize(r);
        m_offsets[size_t(r)] = m_start;
    }
    void remove(int r)
    {
        m_cachedRow = -1;
        m_waste += recordSize(r);
        m_offsets.erase(m_offsets.begin() + r);
    }

    Cell cell(int r, int column) const
    {
        const char* p = m_arena.data() + m_offsets[size_t(r)];
        for (int c = 0; c < column; ++c)
            p = skip(p);
        Cell out;
        read(p, out);
        return out;
    }
    // A cell of the row read last, whose cells are decoded once: callers that
    // read a row column by column pay one walk of the record, not one per cell.
    // Valid until the next change to the store.
    const Cell& rowCell(int r, int column) const
    {
        if (r != m_cachedRow) {
            cells(r, columns, m_cached);
            m_cachedRow = r;
        }
        return m_cached[size_t(column)];
    }
    void cells(int r, int columns, std::vector<Cell>& out) const
    {
        out.resize(size_t(columns));
        const char* p = m_arena.data() + m_offsets[size_t(r)];
        for (int c = 0; c < columns; ++c)
            p = read(p, out[size_t(c)]);
    }

    size_t bytes() const { return m_arena.capacity() + m_offsets.capacity() * sizeof(uint64_t); }
    size_t waste() const { return m_waste; }
    int columns = 0;

private:
    static const char* readVarint(const char* p, uint64_t& v)
    {
        v = 0;
        int shift = 0;
        while (true) {
            const uint8_t b = uint8_t(*p++);
            v |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80))
                return p;
            shift += 7;
        }
    }
    static const char* skip(const char* p)
    {
        const Tag t = Tag(uint8_t(*p++));
        uint64_t v;
        switch (t) {
        case Null:
            return p;
        case Int:
            while (uint8_t(*p++) & 0x80) { }
            return p;
        case Double:
            return p + 8;
        default:
            p = readVarint(p, v);
            return p + v;
        }
    }
    static const char* read(const char* p, Cell& out)
    {
        out.tag = Tag(uint8_t(*p++));
        uint64_t v;
        switch (out.tag) {
        case Null:
            return p;
        case Int:
            p = readVarint(p, v);
            out.i = int64_t(v >> 1) ^ -int64_t(v & 1);
            return p;
        case Double:
            std::memcpy(&out.d, p, 8);
            return p + 8;
        default:
            p = readVarint(p, v);
            out.p = p;
            out.len = uint32_t(v);
            return p + v;
        }
    }
    size_t recordSize(int r) const
    {
        const char* b = m_arena.data() + m_offsets[size_t(r)];
        const char* p = b;
        for (int c = 0; c < columns; ++c)
            p = skip(p);
        return size_t(p - b);
    }

    std::vector<char> m_arena;
    std::vector<uint64_t> m_offsets;
    size_t m_start = 0;
    size_t m_waste = 0;
    mutable int m_cachedRow = -1;
    mutable std::vector<Cell> m_cached;
};

} // namespace data::detail
