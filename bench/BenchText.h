/*
 * Builds the benchmarks' memo bodies from a fixed-seed generator, so every run gets the same text
 * and a smaller target yields a prefix of a larger one. Each body is built as UTF-16, encoded with
 * ShiftJis::encode, and bodies are added until their bytes, plus two per body, reach the target.
 */
#pragma once

// Generated memo text for the benchmarks: entries of Japanese prose (hiragana, kanji,
// katakana, punctuation) mixed with ASCII words and numbers, in code page 932, as the
// bodies a document holds (each line followed by CR LF).

#include "platform/ShiftJis.h"

#include <cstddef>
#include <random>
#include <string>
#include <vector>

inline std::vector<std::string> makeBenchBodies(std::size_t targetBytes) {
    std::mt19937 rng(1106);
    // Every two-byte code with a lead in 0x88–0x98 and a trail in 0x40–0xFC that decodes to
    // exactly one UTF-16 unit; other pairs are dropped.
    std::vector<char16_t> kanji;
    for (unsigned lead = 0x88; lead <= 0x98; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string c = ShiftJis::decode(std::string_view(pair, 2));
            if (c.size() == 1)
                kanji.push_back(c[0]);
        }
    }
    const char16_t punctuation[] = {u'、', u'。', u'「', u'」', u'・', u'ー', u'　'};
    const char* const words[] = {"memo", "TODO", "2024-06-11", "http://example.invalid/a",
                                 "OK",   "v1.3", "x = 42;",    "Meeting"};
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };

    std::vector<std::string> bodies;
    std::size_t total = 0;
    while (total < targetBytes) {
        std::u16string body;
        // 1 to 8 lines per body, each of 8 to 67 picks, every line ending in CR LF.
        const std::size_t lines = 1 + pick(8);
        for (std::size_t line = 0; line < lines; ++line) {
            const std::size_t length = 8 + pick(60);
            for (std::size_t i = 0; i < length; ++i) {
                // Shares out of 100: 45, 25, 10 and 7 for the four single-character kinds, and 13
                // for an ASCII word copied unit by unit.
                const std::size_t kind = pick(100);
                if (kind < 45)
                    body.push_back(static_cast<char16_t>(0x3041 + pick(0x53)));
                else if (kind < 70)
                    body.push_back(kanji[pick(kanji.size())]);
                else if (kind < 80)
                    body.push_back(static_cast<char16_t>(0x30A1 + pick(0x56)));
                else if (kind < 87)
                    body.push_back(punctuation[pick(std::size(punctuation))]);
                else
                    for (const char* w = words[pick(std::size(words))]; *w; ++w)
                        body.push_back(static_cast<char16_t>(*w));
            }
            body += u"\r\n";
        }
        bodies.push_back(ShiftJis::encode(body));
        // The two extra bytes count the line end written after each body; the loop stops only once
        // the target is reached, so the total can overshoot by up to one body.
        total += bodies.back().size() + 2;
    }
    return bodies;
}
