#include "print/PdfJoin.h"

#include "platform/Files.h"

#include "data/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace dv {

// The parts are PDF files as the system's PDF writer makes them: a classic cross-reference
// table, one page tree node listing every page. Each part is copied into the file object by
// object, in its own order, with its objects renumbered after those of the parts before it; its
// catalogue, page tree and document information make way for the file's own. Only the
// dictionaries are read (a few hundred bytes an object); the streams are copied as they are.
// What the join keeps are the objects' places (8 bytes each) and the pages' numbers, so memory
// hardly grows with the page count.

namespace {

[[noreturn]] void malformed(const std::string &path, const char *what)
{
    throw std::runtime_error("не удаётся прочитать временный файл " + path + ": " + what);
}

bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return std::strchr("()<>[]{}/%", c) != nullptr && c != '\0';
}

bool isRegular(char c)
{
    return !isWhite(c) && !isDelimiter(c);
}

bool allDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// The tokens of PDF object text, for finding keys and references and for copying the text with
/// its references renumbered.
class Scanner
{
public:
    enum class Kind { End, Number, Name, String, Open, Close, Keyword, Other };
    struct Token
    {
        Kind kind = Kind::End;
        size_t begin = 0, end = 0;
        std::string_view text;
    };

    explicit Scanner(std::string_view s, size_t at = 0) : m_s(s), m_at(at) {}

    size_t at() const { return m_at; }

    Token next()
    {
        while (m_at < m_s.size()) {
            if (isWhite(m_s[m_at])) {
                ++m_at;
            } else if (m_s[m_at] == '%') {
                while (m_at < m_s.size() && m_s[m_at] != '\n' && m_s[m_at] != '\r')
                    ++m_at;
            } else {
                break;
            }
        }
        Token t;
        t.begin = m_at;
        if (m_at >= m_s.size())
            return finish(t, Kind::End);
        const char c = m_s[m_at];
        if (c == '(') {
            int depth = 0;
            for (; m_at < m_s.size(); ++m_at) {
                if (m_s[m_at] == '\\') {
                    ++m_at;
                } else if (m_s[m_at] == '(') {
                    ++depth;
                } else if (m_s[m_at] == ')' && --depth == 0) {
                    ++m_at;
                    break;
                }
            }
            return finish(t, Kind::String);
        }
        if (c == '<' || c == '>') {
            if (m_at + 1 < m_s.size() && m_s[m_at + 1] == c) {
                m_at += 2;
                return finish(t, c == '<' ? Kind::Open : Kind::Close);
            }
            if (c == '<') {
                while (m_at < m_s.size() && m_s[m_at] != '>')
                    ++m_at;
                ++m_at;
                return finish(t, Kind::String);
            }
            ++m_at;
            return finish(t, Kind::Other);
        }
        if (c == '[' || c == ']') {
            ++m_at;
            return finish(t, c == '[' ? Kind::Open : Kind::Close);
        }
        if (c == '/') {
            ++m_at;
            while (m_at < m_s.size() && isRegular(m_s[m_at]))
                ++m_at;
            return finish(t, Kind::Name);
        }
        if (!isRegular(c)) {
            ++m_at;
            return finish(t, Kind::Other);
        }
        while (m_at < m_s.size() && isRegular(m_s[m_at]))
            ++m_at;
        const std::string_view word = m_s.substr(t.begin, m_at - t.begin);
        return finish(t, allDigits(word) ? Kind::Number : Kind::Keyword);
    }

    /// At a number: whether it starts a reference "N G R"; if so, moves past it.
    bool reference(const Token &number, long long &object)
    {
        if (number.kind != Kind::Number)
            return false;
        Scanner ahead(m_s, m_at);
        const Token generation = ahead.next();
        if (generation.kind != Kind::Number)
            return false;
        const Token r = ahead.next();
        if (r.kind != Kind::Keyword || r.text != "R")
            return false;
        object = std::stoll(std::string(number.text));
        m_at = ahead.m_at;
        return true;
    }

    /// Moves past one whole object (a dictionary or array with everything in it, or one token).
    Token skipObject()
    {
        Token t = next();
        long long ref = 0;
        if (reference(t, ref))
            return t;
        if (t.kind != Kind::Open)
            return t;
        for (int depth = 1; depth > 0;) {
            const Token u = next();
            if (u.kind == Kind::End)
                break;
            if (u.kind == Kind::Open)
                ++depth;
            else if (u.kind == Kind::Close)
                --depth;
        }
        return t;
    }

private:
    std::string_view m_s;
    size_t m_at;

    Token finish(Token t, Kind k)
    {
        t.kind = k;
        t.end = std::min(m_at, m_s.size());
        t.text = m_s.substr(t.begin, t.end - t.begin);
        return t;
    }
};

/// In a dictionary's text ("<< ... >>"), where the value of a key of its own level begins; npos
/// when the key is absent.
size_t valueOf(std::string_view dict, std::string_view key)
{
    Scanner s(dict);
    if (s.next().kind != Scanner::Kind::Open)
        return std::string_view::npos;
    for (;;) {
        const Scanner::Token k = s.next();
        if (k.kind != Scanner::Kind::Name)
            return std::string_view::npos;
        if (k.text == key)
            return s.at();
        s.skipObject();
    }
}

/// The object a key's value refers to ("/Pages 3 0 R"); -1 when the value is not a reference.
long long referenceOf(std::string_view dict, std::string_view key)
{
    const size_t at = valueOf(dict, key);
    if (at == std::string_view::npos)
        return -1;
    Scanner s(dict, at);
    long long object = -1;
    const Scanner::Token t = s.next();
    return s.reference(t, object) ? object : -1;
}

/// A part open for reading: its objects' places from the cross-reference table.
class Part
{
public:
    explicit Part(const std::string &path) : m_path(path)
    {
        m_fd = platform::openFile(path, O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            throw std::runtime_error(path + ": " + systemErrorText(errno));
        m_size = uint64_t(::lseek(m_fd, 0, SEEK_END));
        const uint64_t tailSize = std::min<uint64_t>(m_size, 1024);
        const std::string tail = read(m_size - tailSize, size_t(tailSize));
        const size_t sx = tail.rfind("startxref");
        if (sx == std::string::npos)
            malformed(m_path, "нет startxref");
        m_xref = std::stoull(tail.substr(sx + 9));
        readCrossReferences();
    }
    ~Part()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Part(const Part &) = delete;
    Part &operator=(const Part &) = delete;

    const std::string &path() const { return m_path; }
    long long objectCount() const { return static_cast<long long>(m_offsets.size()); }   // object 0 included
    std::string_view trailer() const { return m_trailer; }

    /// The whole text of an object, "N 0 obj" to before the next object (or the table).
    std::string objectText(long long object) const
    {
        if (object <= 0 || object >= objectCount() || m_offsets[size_t(object)] == 0)
            malformed(m_path, "нет объекта");
        const uint64_t from = m_offsets[size_t(object)];
        const uint64_t to = m_ends[size_t(object)];
        return read(from, size_t(to - from));
    }

    /// The dictionary or other value inside an object's text, and where its stream starts (npos:
    /// none).
    struct Body
    {
        std::string_view value;
        size_t streamAt = std::string_view::npos;
    };
    Body body(std::string_view text) const
    {
        Scanner s(text);
        const Scanner::Token n = s.next(), g = s.next(), obj = s.next();
        if (n.kind != Scanner::Kind::Number || g.kind != Scanner::Kind::Number || obj.text != "obj")
            malformed(m_path, "объект без заголовка");
        const size_t begin = s.at();
        s.skipObject();
        Body b;
        b.value = text.substr(begin, s.at() - begin);
        const Scanner::Token kw = s.next();
        if (kw.kind == Scanner::Kind::Keyword && kw.text == "stream") {
            size_t at = kw.end;
            if (at < text.size() && text[at] == '\r')
                ++at;
            if (at < text.size() && text[at] == '\n')
                ++at;
            b.streamAt = at;
        } else if (!(kw.kind == Scanner::Kind::Keyword && kw.text == "endobj")) {
            malformed(m_path, "объект без endobj");
        }
        return b;
    }

    /// The length of a stream whose dictionary is given (a direct or indirect /Length).
    uint64_t streamLength(std::string_view dict) const
    {
        const size_t at = valueOf(dict, "/Length");
        if (at == std::string_view::npos)
            malformed(m_path, "поток без /Length");
        Scanner s(dict, at);
        const Scanner::Token t = s.next();
        long long object = 0;
        if (s.reference(t, object)) {
            const std::string text = objectText(object);
            const Body b = body(text);
            Scanner v(b.value);
            const Scanner::Token n = v.next();
            if (n.kind != Scanner::Kind::Number)
                malformed(m_path, "длина потока не число");
            return std::stoull(std::string(n.text));
        }
        if (t.kind != Scanner::Kind::Number)
            malformed(m_path, "длина потока не число");
        return std::stoull(std::string(t.text));
    }

    uint64_t offset(long long object) const { return m_offsets[size_t(object)]; }
    /// The bytes before the first object: the file's header.
    std::string header() const
    {
        uint64_t first = m_xref;
        for (const uint64_t o : m_offsets)
            if (o != 0)
                first = std::min(first, o);
        return read(0, size_t(first));
    }

private:
    std::string m_path;
    int m_fd = -1;
    uint64_t m_size = 0;
    uint64_t m_xref = 0;
    std::vector<uint64_t> m_offsets;   ///< per object, 0 when not in use
    std::vector<uint64_t> m_ends;      ///< per object, where the next object (or the table) starts
    std::string m_trailer;

    std::string read(uint64_t from, size_t count) const
    {
        std::string s(count, '\0');
        size_t done = 0;
        while (done < count) {
            const std::int64_t got = platform::readAt(m_fd, s.data() + done, count - done, std::int64_t(from + done));
            if (got < 0)
                throw std::runtime_error(m_path + ": " + systemErrorText(errno));
            if (got == 0)
                malformed(m_path, "файл короче, чем указано в нём");
            done += size_t(got);
        }
        return s;
    }

    void readCrossReferences()
    {
        if (m_xref >= m_size)
            malformed(m_path, "таблица ссылок за концом файла");
        const std::string rest = read(m_xref, size_t(m_size - m_xref));
        if (rest.compare(0, 4, "xref") != 0)
            malformed(m_path, "нет таблицы ссылок");
        size_t at = 4;
        const auto skipWhite = [&] {
            while (at < rest.size() && isWhite(rest[at]))
                ++at;
        };
        const auto number = [&]() -> uint64_t {
            skipWhite();
            const size_t from = at;
            while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9')
                ++at;
            if (from == at)
                malformed(m_path, "испорчена таблица ссылок");
            return std::stoull(rest.substr(from, at - from));
        };
        for (;;) {
            skipWhite();
            if (rest.compare(at, 7, "trailer") == 0)
                break;
            const uint64_t first = number(), count = number();
            if (first + count > m_size)
                malformed(m_path, "испорчена таблица ссылок");
            if (m_offsets.size() < first + count)
                m_offsets.resize(size_t(first + count), 0);
            for (uint64_t i = 0; i < count; ++i) {
                const uint64_t offset = number();
                number();   // generation
                skipWhite();
                const char kind = at < rest.size() ? rest[at] : '?';
                ++at;
                if (kind == 'n')
                    m_offsets[size_t(first + i)] = offset;
                else if (kind != 'f')
                    malformed(m_path, "испорчена таблица ссылок");
            }
        }
        const size_t sx = rest.find("startxref", at);
        m_trailer = rest.substr(at + 7, sx == std::string::npos ? std::string::npos : sx - at - 7);
        // Each object reaches to the next one in the file.
        std::vector<std::pair<uint64_t, size_t>> places;
        for (size_t i = 0; i < m_offsets.size(); ++i)
            if (m_offsets[i] != 0) {
                if (m_offsets[i] >= m_xref)
                    malformed(m_path, "объект за таблицей ссылок");
                places.emplace_back(m_offsets[i], i);
            }
        std::sort(places.begin(), places.end());
        m_ends.assign(m_offsets.size(), 0);
        for (size_t k = 0; k < places.size(); ++k)
            m_ends[places[k].second] = k + 1 < places.size() ? places[k + 1].first : m_xref;
    }
};

/// The file being written: objects numbered from 1 in the order they are written.
class Output
{
public:
    explicit Output(std::FILE *f) : m_f(f) {}

    uint64_t position() const { return m_position; }
    void write(std::string_view s)
    {
        if (!s.empty() && std::fwrite(s.data(), 1, s.size(), m_f) != s.size())
            throw std::runtime_error(systemErrorText(errno != 0 ? errno : EIO));
        m_position += s.size();
    }
    /// Notes that object number `object` starts here (objects come in ascending order).
    void beginObject(long long object)
    {
        if (m_offsets.size() != size_t(object))
            throw std::logic_error("joinPdfParts: objects out of order");
        m_offsets.push_back(m_position);
        write(std::to_string(object) + " 0 obj\n");
    }
        void crossReferences(long long info, long long root)
    {
        const uint64_t xref = m_position;
        std::string s = "xref\n0 " + std::to_string(m_offsets.size()) + "\n0000000000 65535 f \n";
        char entry[32];
        for (size_t i = 1; i < m_offsets.size(); ++i) {
            std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(m_offsets[i]));
            s += entry;
            if (s.size() > (1 << 16)) {
                write(s);
                s.clear();
            }
        }
        s += "trailer\n<<\n/Size " + std::to_string(m_offsets.size()) + "\n";
        if (info > 0)
            s += "/Info " + std::to_string(info) + " 0 R\n";
        // The end-of-file marker: two percent signs, then EOF.
        s += "/Root " + std::to_string(root) + " 0 R\n>>\nstartxref\n" + std::to_string(xref) + "\n\x25\x25" "EOF\n";
        write(s);
    }

private:
    std::FILE *m_f;
    uint64_t m_position = 0;
    std::vector<uint64_t> m_offsets{0};   ///< object 0 is never used
};

/// Copies object text with every reference "N G R" given the number map makes of N.
template <class Map>
void renumbered(std::string_view text, const Map &map, std::string &out)
{
    Scanner s(text);
    size_t copied = 0;
    for (;;) {
        const Scanner::Token t = s.next();
        if (t.kind == Scanner::Kind::End)
            break;
        long long object = 0;
        if (s.reference(t, object)) {
            out.append(text.substr(copied, t.begin - copied));
            out += std::to_string(map(object));
            out += " 0 R";
            copied = s.at();
        }
    }
    out.append(text.substr(copied));
}

/// A part's catalogue, page tree node, document information and pages.
struct PartPlan
{
    long long root = -1, pages = -1, info = -1;
    std::vector<long long> kids;
    long long base = 0;   ///< the file's number of the part's object n is base + n
};

PartPlan planOf(const Part &part)
{
    PartPlan p;
    p.root = referenceOf(part.trailer(), "/Root");
    p.info = referenceOf(part.trailer(), "/Info");
    if (p.root <= 0)
        malformed(part.path(), "нет каталога");
    const std::string catalogue = part.objectText(p.root);
    p.pages = referenceOf(part.body(catalogue).value, "/Pages");
    if (p.pages <= 0)
        malformed(part.path(), "нет дерева страниц");
    const std::string tree = part.objectText(p.pages);
    const std::string_view dict = part.body(tree).value;
    const size_t kids = valueOf(dict, "/Kids");
    if (kids == std::string_view::npos)
        malformed(part.path(), "нет /Kids");
    Scanner s(dict, kids);
    if (s.next().kind != Scanner::Kind::Open)
        malformed(part.path(), "нет /Kids");
    for (;;) {
        const Scanner::Token t = s.next();
        long long object = 0;
        if (t.kind == Scanner::Kind::Close)
            break;
        if (!s.reference(t, object))
            malformed(part.path(), "испорчен /Kids");
        p.kids.push_back(object);
    }
    const size_t count = valueOf(dict, "/Count");
    Scanner c(dict, count == std::string_view::npos ? dict.size() : count);
    const Scanner::Token n = c.next();
    if (n.kind != Scanner::Kind::Number || std::stoull(std::string(n.text)) != p.kids.size())
        malformed(part.path(), "страницы в дереве не на одном уровне");
    return p;
}

} // namespace

void joinPdfParts(const std::vector<std::string> &parts, const std::vector<PartPages> &order,
                  const std::string &path)
{
    if (parts.empty())
        throw std::logic_error("joinPdfParts: no parts");
    std::vector<size_t> counts(parts.size(), 0);
    for (const PartPages &run : order)
        counts.at(size_t(run.part)) += size_t(std::max(run.count, 0));

    // The file's object 1 is its page tree; then each part's objects in turn, numbered after
    // those of the parts before it.
    std::vector<PartPlan> plans;
    long long next = 2;
    for (const std::string &p : parts) {
        const Part part(p);
        PartPlan plan = planOf(part);
        if (plan.kids.size() != counts[plans.size()])
            throw std::logic_error("joinPdfParts: the order does not hold every page of the parts once");
        plan.base = next - 1;
        next += part.objectCount() - 1;
        plans.push_back(std::move(plan));
    }
    constexpr long long kTree = 1;

    // The file is opened here and checked once written: a failed last write (a full disk)
    // shows only then.
    std::vector<char> buffer(size_t(1) << 16);
    const int fd = platform::openFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
    std::FILE *out = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (!out) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error(systemErrorText(err));
    }
    std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
    try {
        Output file(out);
        {
            const Part first(parts.front());
            file.write(first.header());
            // The page tree first: every page in its place, the one node listing them in order.
            const std::string firstTree = first.objectText(plans.front().pages);
            const std::string_view treeDict = first.body(firstTree).value;
            std::string kids = "[";
            std::vector<size_t> taken(parts.size(), 0);
            size_t pageCount = 0;
            for (const PartPages &run : order)
                for (int i = 0; i < run.count; ++i) {
                    const PartPlan &plan = plans[size_t(run.part)];
                    kids += ' ';
                    kids += std::to_string(plan.base + plan.kids[taken[size_t(run.part)]++]);
                    kids += " 0 R";
                    ++pageCount;
                }
            kids += " ]";
            // The first part's node with the file's pages and count (anything else it says, such
            // as its resources, stays).
            std::string tree = "<< /Type /Pages /Kids " + kids + " /Count " + std::to_string(pageCount);
            Scanner s(treeDict);
            s.next();   // <<
            for (;;) {
                const Scanner::Token key = s.next();
                if (key.kind != Scanner::Kind::Name)
                    break;
                const size_t from = s.at();
                s.skipObject();
                if (key.text == "/Type" || key.text == "/Kids" || key.text == "/Count" || key.text == "/Parent")
                    continue;
                tree += ' ';
                tree += key.text;
                renumbered(treeDict.substr(from, s.at() - from),
                           [&](long long n) { return plans.front().base + n; }, tree);
            }
            tree += " >>\nendobj\n";
            file.beginObject(kTree);
            file.write(tree);
        }

        // Then the parts, object by object.
        for (size_t p = 0; p < parts.size(); ++p) {
            const Part part(parts[p]);
            const PartPlan &plan = plans[p];
            const auto map = [&](long long n) { return n == plan.pages ? kTree : plan.base + n; };
            std::string text, copy;
            for (long long n = 1; n < part.objectCount(); ++n) {
                file.beginObject(plan.base + n);
                // What the file has once: the first part's catalogue and information stand,
                // the page trees and the other parts' catalogues and information go.
                const bool dropped = part.offset(n) == 0 || n == plan.pages
                                     || (p > 0 && (n == plan.root || n == plan.info));
                if (dropped) {
                    file.write("null\nendobj\n");
                    continue;
                }
                text = part.objectText(n);
                const Part::Body b = part.body(text);
                copy.clear();
                renumbered(b.value, map, copy);
                if (b.streamAt == std::string_view::npos) {
                    copy += "\nendobj\n";
                    file.write(copy);
                    continue;
                }
                const uint64_t length = part.streamLength(b.value);
                if (b.streamAt + length > text.size())
                    malformed(part.path(), "поток длиннее объекта");
                copy += "\nstream\n";
                copy.append(text, b.streamAt, size_t(length));
                copy += "\nendstream\nendobj\n";
                file.write(copy);
            }
        }
        const PartPlan &head = plans.front();
        file.crossReferences(head.info > 0 ? head.base + head.info : -1, head.base + head.root);
    } catch (...) {
        std::fclose(out);
        throw;
    }
    const bool written = std::fflush(out) == 0 && !std::ferror(out);
    const int error = errno;
    if (std::fclose(out) != 0 || !written)
        throw std::runtime_error(systemErrorText(error != 0 ? error : EIO));
}

} // namespace dv
