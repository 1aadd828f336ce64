#pragma once

#include "editing/EditedBytes.h"

#include <string>

// Edited bytes held in a string of the owner's.
class StringBytes : public EditedBytes {
public:
    explicit StringBytes(std::string& text) : m_text(text) {}
    std::string_view bytes() const override { return m_text; }
    void replace(std::size_t offset, std::size_t count, std::string_view with) override {
        m_text.replace(offset, count, with);
    }

private:
    std::string& m_text;
};
