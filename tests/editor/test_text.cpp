// The editor's text rules: compacting, the tail word, the series words and the key sets.
#include "certificate/FieldKeys.h"
#include "editor/EditorText.h"
#include "Fixture.h"

#include <gtest/gtest.h>

using dv::test::cp;
using dv::test::utf8;

namespace {

struct TextCase
{
    const char *name;
    const char *in;
    const char *out;
};

TEST(EditorText, CompactText)
{
    const TextCase cases[] = {
        {"empty", "", ""},
        {"only blanks", "     ", ""},
        {"surname example", "  ИВАНОВ    ПЕТРОВ", "ИВАНОВ ПЕТРОВ"},
        {"controls at the ends", "\t\r\nА Б\x01", "А Б"},
        {"two blanks", "А  Б", "А Б"},
        {"six blanks: 5->1 then 2->1", "А      Б", "А Б"},
        {"nine blanks", "А         Б", "А Б"},
        {"thirty-eight blanks", "А                                      Б", "А Б"},
        {"inner control stays", "А\tБ", "А\tБ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8(dv::CompactText(cp(c.in))), c.out);
    }
}

TEST(EditorText, TailWord)
{
    const TextCase cases[] = {
        {"two words", "СОВЕТСКИЙ Р-Н", "Р-Н"},
        {"one word", "СОВЕТСКИЙ", "СОВЕТСКИЙ"},
        {"empty", "", ""},
        {"trailing blank", "СОВЕТСКИЙ ", ""},
        {"three words", "А Б В", "В"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8(dv::TailWord(cp(c.in))), c.out);
    }
}

TEST(EditorText, SeriaWords)
{
    const TextCase cases[] = {
        {"example", "СЕРИЯ 05 03 НОМЕР 123456", "05 03 123456"},
        {"word at the very end stays", "05 03 СЕРИЯ", "05 03 СЕРИЯ"},
        {"twice", "СЕРИЯ СЕРИЯ 1", "1"},
        {"no rescan", "ССЕРИЯ ЕРИЯ 1", "СЕРИЯ 1"},
        {"only the capitals", "серия 1", "серия 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8(dv::StripSeriaWords(cp(c.in))), c.out);
    }
}

TEST(EditorText, KeySets)
{
    using dv::KeySet;
    struct Row
    {
        char32_t ch;
        bool digits, name, address, series;
    };
    const Row rows[] = {
        {8, true, true, true, true},          // Backspace
        {13, true, true, true, true},         // Enter
        {27, true, true, true, true},         // Esc
        {U'0', true, false, true, true},
        {U'9', true, false, true, true},
        {U' ', false, true, true, true},
        {U'-', false, true, true, true},
        {U'.', false, false, true, true},
        {U'/', false, false, true, true},
        {U',', false, false, false, true},
        {U'А', false, true, true, true},      // 192
        {U'я', false, true, true, true},      // 255
        {U'Ё', false, false, false, true},    // 168
        {U'ё', false, false, false, true},    // 184
        {U'A', false, false, false, true},    // Latin
        {U'z', false, false, false, true},
        {U'№', false, false, false, false},   // 185
        {U'\u4E2D', false, false, false, false},  // nothing 1251 cannot hold
        {9, false, false, false, false},      // Tab is no typed character here
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(int(r.ch));
        EXPECT_EQ(dv::keyAllowed(KeySet::Digits, r.ch), r.digits);
        EXPECT_EQ(dv::keyAllowed(KeySet::Name, r.ch), r.name);
        EXPECT_EQ(dv::keyAllowed(KeySet::Address, r.ch), r.address);
        EXPECT_EQ(dv::keyAllowed(KeySet::Series, r.ch), r.series);
    }
    EXPECT_TRUE(dv::keyAllowed(KeySet::Any, U'№'));
    EXPECT_FALSE(dv::keyAllowed(KeySet::Any, U'\u4E2D'));
}

} // namespace
