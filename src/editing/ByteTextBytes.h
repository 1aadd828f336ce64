#pragma once

#include "document/ByteText.h"
#include "editing/EditedBytes.h"

// Edited bytes held in a ByteText of the owner's: the first edit gives it bytes of its own.
class ByteTextBytes : public EditedBytes {
public:
    explicit ByteTextBytes(ByteText& text) : m_text(text) {}
    std::string_view bytes() const override { return m_text; }
    std::size_t size() const override { return m_text.size(); }
    std::string_view span(std::size_t offset) const override { return m_text.span(offset); }
    void replace(std::size_t offset, std::size_t count, std::string_view with) override {
        m_text.replace(offset, count, with);
    }

private:
    ByteText& m_text;
};
