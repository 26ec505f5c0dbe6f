// The commands that post every certificate in turn (mark all, unmark all, renumber) and Ins, on a
// folder of a few thousand certificates whose names and numbers repeat and differ only by Ё/Е:
// afterwards every tag still lists the rows in its order (key, then record number, Ё right after
// Е), the order the engine keeps agrees with one rebuilt from the file, and the current row is the
// one each command leaves current.
#include "AppFixture.h"

#include "data/Codepage.h"

#include <algorithm>
#include <tuple>

namespace dv::test {

namespace {

constexpr int kCertificates = 3000;

/// A certificate as the tags see it.
struct KeyRow
{
    int64_t rec = -1;
    std::string name;   ///< LNAME, FNAME, SNAME blank-padded to their widths
    double number = 0;
};

/// The collation written out on its own: code page 1251 byte order, Ё and ё right after Е and е.
std::vector<int> weights(const std::string &text)
{
    std::vector<int> w;
    for (unsigned char c : text)
        w.push_back(c == 0xA8 ? 0xC5 * 2 + 1 : c == 0xB8 ? 0xE5 * 2 + 1 : c * 2);
    return w;
}

class AppBulkOrder : public AppTest
{
protected:
    void SetUp() override
    {
        const char *last[] = {"ЕЖОВ", "ЁЖИКОВ", "ЕЖИКОВ", "ЁЛКИН", "ЕЛКИН", "ЕЛКИНА", "АНДРЕЕВ", "ЯШИН"};
        const char *first[] = {"ЁЛКА", "ЕЛЕНА", "ПЁТР", "ПЕТР"};
        for (int i = 0; i < kCertificates; ++i) {
            // Whole names repeat every 32 rows and numbers every 700: many equal keys in both tags.
            fx.addCertificate({{"LNAME", last[i % 8]},
                               {"FNAME", first[(i / 8) % 4]},
                               {"SNAME", i % 3 ? "ИВАНОВИЧ" : "ЁВИЧ"},
                               {"NSPRAV", std::to_string(i % 700 + 1)},
                               {"MARK", i % 5 ? "" : "Ц"}});
        }
        start();
        ASSERT_TRUE(main().isStartedUp());
    }

    Table &t() { return base(); }

    /// Every row with its keys, read in stored order; the current row and index are kept.
    std::vector<KeyRow> rows()
    {
        const Bookmark here = t().getBookmark();
        const std::string index = t().indexName();
        t().disableControls();
        t().setIndexName("");
        std::vector<KeyRow> out;
        const auto padded = [this](const char *f) {
            std::string s = t().fieldByName(f).asString();
            s.resize(size_t(t().fieldByName(f).def().length), ' ');
            return s;
        };
        for (t().first(); !t().eof(); t().next())
            out.push_back({t().recNo(), padded("LNAME") + padded("FNAME") + padded("SNAME"),
                           t().fieldByName("NSPRAV").asFloat()});
        t().setIndexName(index);
        t().gotoBookmark(here);
        t().enableControls();
        return out;
    }

    /// The record numbers in the order a tag must give them, sorted here without the engine.
    std::vector<int64_t> expected(const std::string &tag)
    {
        std::vector<KeyRow> r = rows();
        std::sort(r.begin(), r.end(), [&tag](const KeyRow &a, const KeyRow &b) {
            if (tag == "NAME")
                return std::tuple(weights(a.name), a.rec) < std::tuple(weights(b.name), b.rec);
            return std::tuple(a.number, a.rec) < std::tuple(b.number, b.rec);
        });
        std::vector<int64_t> out;
        for (const KeyRow &k : r)
            out.push_back(k.rec);
        return out;
    }

    /// The record numbers as the engine walks a tag; the current row and index are kept.
    std::vector<int64_t> walk(const std::string &tag)
    {
        const Bookmark here = t().getBookmark();
        const std::string index = t().indexName();
        t().disableControls();
        t().setIndexName(tag);
        std::vector<int64_t> out;
        for (t().first(); !t().eof(); t().next())
            out.push_back(t().recNo());
        t().setIndexName(index);
        t().gotoBookmark(here);
        t().enableControls();
        return out;
    }

    void expectTagsInOrder(const char *when)
    {
        SCOPED_TRACE(when);
        for (const std::string tag : {"NSPRAV", "NAME"})
            EXPECT_EQ(walk(tag), expected(tag)) << "tag " << tag;
    }

    int marked()
    {
        int n = 0;
        for (const std::string &m : column("MARK"))
            n += m == "\xD6";
        return n;
    }
    std::vector<std::string> column(const char *field)
    {
        std::vector<std::string> out;
        const Bookmark here = t().getBookmark();
        t().disableControls();
        for (t().first(); !t().eof(); t().next())
            out.push_back(t().fieldByName(field).asString());
        t().gotoBookmark(here);
        t().enableControls();
        return out;
    }
};

} // namespace

TEST_F(AppBulkOrder, MarkingAllKeepsEveryTagsOrderAndTheCurrentRowInEitherOrder)
{
    expectTagsInOrder("as written");
    for (const char *index : {"NSPRAV", "NAME"}) {
        SCOPED_TRACE(index);
        t().setIndexName(index);
        t().setPosition(1234);
        const int64_t current = t().recNo();
        main().N29Click();
        EXPECT_EQ(marked(), kCertificates);
        EXPECT_EQ(t().recNo(), current);
        EXPECT_EQ(t().position(), 1234);
        expectTagsInOrder("marked");
        main().N30Click();
        EXPECT_EQ(marked(), 0);
        EXPECT_EQ(t().recNo(), current);
        EXPECT_EQ(t().indexName(), index);
        expectTagsInOrder("unmarked");
    }
}

TEST_F(AppBulkOrder, RenumberingNumbersInNameOrderAndKeepsBothTagsInOrder)
{
    t().setPosition(777);
    dialogs.confirms = {true};
    main().N10Click();
    const std::vector<int64_t> byName = expected("NAME");
    EXPECT_EQ(t().indexName(), "NAME");
    ASSERT_FALSE(t().isEmpty());
    EXPECT_EQ(t().recNo(), byName.front());   // the first row by name is current
    expectTagsInOrder("renumbered");
    // The numbers now follow the name order one by one, so both tags list the rows alike.
    EXPECT_EQ(walk("NSPRAV"), byName);
    std::vector<std::string> numbers = column("NSPRAV");
    for (size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(std::stoi(numbers[i]), int(i) + 1) << "row " << i;
}

TEST_F(AppBulkOrder, InsKeepsTheOrderAndTheNewRowCurrentAndAgreesWithARebuild)
{
    for (const char *index : {"NAME", "NSPRAV"}) {
        SCOPED_TRACE(index);
        t().setIndexName(index);
        t().setPosition(100);
        ModalWatcher editor;
        main().N4Click();
        EXPECT_TRUE(editor.seen());
        EXPECT_EQ(t().indexName(), index);
        // The new certificate carries the next ID above every one present and the next number.
        const long long id = std::llround(t().fieldByName("ID").asFloat());
        EXPECT_EQ(id, std::llround(t().highestValue(t().schema().fieldIndex("ID"))));
        EXPECT_GE(id, kCertificates + 2);
        EXPECT_EQ(t().fieldByName("NSPRAV").asInteger(), 701 + (std::string(index) == "NSPRAV"));
        expectTagsInOrder("after Ins");
    }
    // The orders kept through all these posts are the ones a rebuild from the file gives.
    const std::vector<int64_t> kept[] = {walk("NSPRAV"), walk("NAME")};
    main().N29Click();
    const int64_t current = t().recNo();
    t().reindex();
    EXPECT_EQ(t().recNo(), current);
    EXPECT_EQ(walk("NSPRAV"), kept[0]);
    EXPECT_EQ(walk("NAME"), kept[1]);
}

} // namespace dv::test
