#include "document/ByteText.h"

#include <algorithm>
#include <ostream>
#include <utility>

ByteText::ByteText(std::string bytes) {
    // Made mutable, so that replace() may change it while it is nobody else's.
    auto owned = std::make_shared<std::string>(std::move(bytes));
    m_data = owned->data();
    m_size = owned->size();
    m_owner = std::move(owned);
}

bool ByteText::ownsBytes() const {
    return m_owner && m_owner.get() && m_owner.use_count() == 1 && m_data == m_owner->data() &&
           m_size == m_owner->size();
}

void ByteText::replace(std::size_t offset, std::size_t count, std::string_view with) {
    if (!ownsBytes()) {
        // The first change: from here on the bytes are a string of its own.
        const std::string_view old = view();
        const std::string_view head = old.substr(0, offset);
        const std::string_view tail =
            old.substr(offset).substr(std::min(count, old.size() - offset));
        std::string edited;
        edited.reserve(head.size() + with.size() + tail.size());
        edited.append(head).append(with).append(tail);
        *this = ByteText(std::move(edited));
        return;
    }
    // Nobody else holds the string, and it was made mutable by the constructor.
    auto& bytes = const_cast<std::string&>(*m_owner);
    bytes.replace(offset, count, with);
    m_data = bytes.data();
    m_size = bytes.size();
}

std::ostream& operator<<(std::ostream& out, const ByteText& text) {
    return out << text.view();
}
