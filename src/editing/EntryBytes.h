#pragma once

#include "document/MemoDocument.h"
#include "editing/EditedBytes.h"

#include <cstddef>

// The body of one entry of the document, as the browse editor edits it: every edit goes
// through MemoDocument::replaceInBody, so the document decides where a body's bytes live.
class EntryBytes : public EditedBytes {
public:
    EntryBytes(MemoDocument& document, std::size_t index) : m_document(document), m_index(index) {}
    std::string_view bytes() const override { return m_document.entry(m_index).Body; }
    std::size_t size() const override { return m_document.entry(m_index).Body.size(); }
    std::string_view span(std::size_t offset) const override {
        return m_document.entry(m_index).Body.span(offset);
    }
    void replace(std::size_t offset, std::size_t count, std::string_view with) override {
        m_document.replaceInBody(m_index, offset, count, with);
    }

private:
    MemoDocument& m_document;
    std::size_t m_index;
};
