#pragma once

// A change the program itself makes to an editor (showing an entry, clearing, turning
// typed text into its stored form, formatting) is never an edit of the text it shows.
// One such change lasts as long as a ProgramChange object: the editors' change
// handlers ask Depth::active() and leave such changes alone. Nestable, and undone by
// the destructor whatever way the scope is left.
class ProgramChange {
public:
    class Depth {
    public:
        bool active() const { return m_depth > 0; }

    private:
        friend class ProgramChange;
        int m_depth = 0;
    };

    explicit ProgramChange(Depth& depth) : m_depth(depth) { ++m_depth.m_depth; }
    ~ProgramChange() { --m_depth.m_depth; }
    ProgramChange(const ProgramChange&) = delete;
    ProgramChange& operator=(const ProgramChange&) = delete;

private:
    Depth& m_depth;
};
