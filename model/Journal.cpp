#include "Journal.h"

#include "FileDigest.h"
#include "platform/ArchiveFiles.h"

#include "platform/AbsolutePath.h"
#include "platform/FileOperations.h"
#include "platform/FileSystemEncoding.h"
#include "platform/PathRules.h"
#include "platform/SystemErrorText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <random>
#include <tuple>
#include <utility>

namespace velmora {

namespace {

constexpr std::u16string_view kSuffix = u".vjournal";
constexpr std::string_view kMagic = "velmora-journal 1";

// CRC-32 (IEEE), eight bytes a step: a run's plan is a line a name.
std::uint32_t Crc32(std::string_view bytes) noexcept
{
    using Tables = std::array<std::array<std::uint32_t, 256>, 8>;
    // Built once, on first use; C++ makes the initialization of a function's static thread-safe,
    // so several threads may compute checks at once.
    static const Tables tables = [] {
        Tables values{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1U) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            values[0][n] = c;
        }
        // Table t holds what a byte does to the CRC when t more zero bytes follow it, derived from
        // the table before by one more byte step. That lets eight lookups stand for eight single
        // steps.
        for (std::size_t t = 1; t < 8; ++t) {
            for (std::size_t n = 0; n < 256; ++n)
                values[t][n] = (values[t - 1][n] >> 8) ^ values[0][values[t - 1][n] & 0xFFU];
        }
        return values;
    }();
    const auto byte = [&bytes](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])); };
    std::uint32_t crc = 0xFFFFFFFFU;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        // The words are put together byte by byte, so the result does not depend on the host's
        // byte order or on alignment. Only the first four bytes meet the running CRC, which is 32
        // bits wide.
        const std::uint32_t low = crc ^ (byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24);
        const std::uint32_t high = byte(at + 4) | byte(at + 5) << 8 | byte(at + 6) << 16 | byte(at + 7) << 24;
        crc = tables[7][low & 0xFFU] ^ tables[6][(low >> 8) & 0xFFU] ^ tables[5][(low >> 16) & 0xFFU]
              ^ tables[4][low >> 24] ^ tables[3][high & 0xFFU] ^ tables[2][(high >> 8) & 0xFFU]
              ^ tables[1][(high >> 16) & 0xFFU] ^ tables[0][high >> 24];
    }
    for (; at < bytes.size(); ++at)
        crc = tables[0][(crc ^ byte(at)) & 0xFFU] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

constexpr char kHex[] = "0123456789abcdef";

// A path as text a line can hold: printable ASCII and every other character
// as its UTF-8 bytes, blanks, controls and "%" as %XX, a lone surrogate (a
// Windows name may hold one) as %uXXXX. Exact on every host, whatever the
// path holds; a name in Japanese stays about as long as it is.
void AppendEscaped(std::string &text, std::u16string_view path)
{
    // A dash stands for the empty path, so the field is never blank. A path that is itself "-" is
    // written as %2D further down, which keeps the two apart.
    if (path.empty()) {
        text += '-';
        return;
    }
    // Written in place: at most six bytes for each unit.
    const std::size_t start = text.size();
    // The worst case is a lone surrogate, %uXXXX. An escape takes three bytes, any other single
    // unit at most three, and a pair four for its two units. What is left over is cut off at the
    // end.
    text.resize(start + 6 * path.size());
    char *out = text.data() + start;
    const auto escape = [&out](unsigned value) {
        *out++ = '%';
        *out++ = kHex[(value >> 4) & 0xF];
        *out++ = kHex[value & 0xF];
    };
    const auto byte = [&out](unsigned value) { *out++ = static_cast<char>(value); };
    for (std::size_t i = 0; i < path.size(); ++i) {
        char32_t c = path[i];
        if (c > 0x20 && c < 0x7F && c != '%' && !(c == '-' && path.size() == 1)) {
            *out++ = static_cast<char>(c);
            continue;
        }
        // A proper pair becomes one character and uses up both units: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, written as four UTF-8 bytes. A surrogate without its
        // partner has no UTF-8 form and goes to the branch below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < path.size() && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (path[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            *out++ = '%';
            *out++ = 'u';
            for (int shift = 12; shift >= 0; shift -= 4)
                *out++ = kHex[(c >> shift) & 0xF];
            continue;
        }
        if (c < 0x80) {
            escape(static_cast<unsigned>(c));
        } else if (c < 0x800) {
            byte(0xC0 | (c >> 6));
            byte(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            byte(0xE0 | (c >> 12));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
        } else {
            byte(0xF0 | (c >> 18));
            byte(0x80 | ((c >> 12) & 0x3F));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
        }
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
}

// Where a path's name begins: after its last separator (either kind on
// Windows), 0 for a bare name.
std::size_t NameStart(std::u16string_view path) noexcept
{
#ifdef _WIN32
    const std::size_t s = path.find_last_of(u"/\\");
#else
    const std::size_t s = path.rfind(u'/');
#endif
    return s == std::u16string_view::npos ? 0 : s + 1;
}

// A new path in the same folder as the old one, as the most are, is written
// as "%=" and its name: the folder is read from the old path. "%=" is never
// an escape, so the two forms cannot be taken for each other.
constexpr std::string_view kSameFolder = "%=";

// The whole text has to be hex digits: from_chars takes no sign, blank or 0x prefix here, and
// stopping early, as on "4G", or finding no digits gives nothing.
std::optional<unsigned> HexValue(std::string_view digits)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// Reverses AppendEscaped. Bytes are gathered and decoded together, because one character may be
// spread over several of them; a %uXXXX unit cannot go through UTF-8, so what was gathered before
// it is flushed first to keep the order. A malformed escape refuses the whole text.
std::optional<std::u16string> Unescaped(std::string_view text)
{
    if (text == "-")
        return std::u16string();
    std::string bytes;  // UTF-8, gathered until the next %u or the end
    std::u16string path;
    const auto flush = [&]() -> bool {
        const std::u16string part = platform::FromFileSystemPath(bytes);
        if (platform::HasEscapedBytes(part))
            return false;  // we never write bytes that are not UTF-8
        path += part;
        bytes.clear();
        return true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // The bound asks for all four digits: in "%uD800" i is 0 and i + 5 is the last index. A
        // shorter one falls through and is refused below, as "u" is no hex digit.
        if (i + 5 < text.size() + 0 && text[i + 1] == 'u') {
            const auto unit = HexValue(text.substr(i + 2, 4));
            if (!unit || !flush())
                return std::nullopt;
            path += static_cast<char16_t>(*unit);
            i += 5;
            continue;
        }
        const auto value = i + 2 < text.size() ? HexValue(text.substr(i + 1, 2)) : std::nullopt;
        if (!value)
            return std::nullopt;
        bytes += static_cast<char>(*value);
        i += 2;
    }
    if (!flush())
        return std::nullopt;
    return path;
}

void AppendNumber(std::string &text, std::uint64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

void AppendIdentity(std::string &text, const std::optional<platform::ListedIdentity> &listed)
{
    if (!listed) {
        text += '-';
        return;
    }
    // Gives "volume:object/volume:object", the object first and its folder second, as ReadJournal
    // splits it at the slash. No part holds a blank, so it stays one field.
    for (const platform::ObjectIdentity *id : {&listed->object, &listed->folder}) {
        if (id == &listed->folder)
            text += '/';
        AppendNumber(text, id->volume);
        text += ':';
        AppendNumber(text, id->object);
    }
}

std::optional<std::uint64_t> Number(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Whether the file system of the folder `listed` names keeps its object
// numbers across mounts, and where it does not, the mount it is on now.
// Asked of the system once for each folder the plan comes to: a run's
// entries come folder by folder.
struct Numbering {
    bool kept = true;
    std::optional<std::uint64_t> mount;
};

Numbering NumberingIn(const platform::ListedIdentity &listed, std::u16string_view folderPath)
{
    thread_local std::optional<std::pair<platform::ObjectIdentity, Numbering>> last;
    if (!last || last->first != listed.folder) {
        Numbering numbering;
        numbering.kept = platform::KeepsObjectNumbers(folderPath);
        if (!numbering.kept)
            numbering.mount = platform::MountSession(folderPath);
        last.emplace(listed.folder, numbering);
    }
    return last->second;
}

// "~" after the identity: the object numbers are not kept; then the file's
// fingerprint, "size:modified", empty for a folder; then "@" and the mount
// the numbers were read on, in hex, where the system tells it.
void AppendFingerprint(std::string &text, const std::optional<platform::ObjectFingerprint> &print,
                       const std::optional<std::uint64_t> &mount)
{
    text += '~';
    if (print) {
        AppendNumber(text, print->size);
        text += ':';
        text += std::to_string(print->modified);
    }
    if (mount) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "@%llx", static_cast<unsigned long long>(*mount));
        text += hex;
    }
}

// Takes "120:-5" as size 120 and modified -5: the size has no sign, modified may be negative. Both
// parts must be read to their last character, or there is no fingerprint.
std::optional<platform::ObjectFingerprint> ParsedFingerprint(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto size = Number(text.substr(0, colon));
    std::int64_t modified = 0;
    const std::string_view rest = text.substr(colon + 1);
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), modified);
    if (!size || error != std::errc() || end != rest.data() + rest.size())
        return std::nullopt;
    return platform::ObjectFingerprint{*size, modified};
}

std::optional<platform::ObjectIdentity> IdentityPair(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto volume = Number(text.substr(0, colon));
    const auto object = Number(text.substr(colon + 1));
    if (!volume || !object)
        return std::nullopt;
    return platform::ObjectIdentity{*volume, *object};
}

// Splits at every blank; paths have theirs escaped, so none is cut. Two blanks in a row give an
// empty field, and so does an empty line, so fields[0] can be read without asking.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? line.size() : space;
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

std::u16string NewJournalName(std::u16string_view folder)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    // The name only has to be new: the order of runs is written inside.
    char name[64];
    std::snprintf(name, sizeof name, "run-%015lld-%08x", static_cast<long long>(millis),
                  static_cast<unsigned>(generator() & 0xFFFFFFFFU));
    const std::string text(name);
    return std::u16string(folder) + platform::kHostSeparator + std::u16string(text.begin(), text.end()) + std::u16string(kSuffix);
}

// A line's body when its check holds; nothing for a line cut off or changed.
std::optional<std::string_view> CheckedBody(std::string_view line)
{
    std::uint32_t stated = 0;
    // Eight hex digits, a blank and at least one byte of body make ten. from_chars must stop
    // exactly after the eighth digit, so a shorter number is refused before the CRCs are compared.
    if (line.size() < 10 || line[8] != ' '
        || std::from_chars(line.data(), line.data() + 8, stated, 16).ptr != line.data() + 8
        || stated != Crc32(line.substr(9)))
        return std::nullopt;
    return line.substr(9);
}

// What a journal's first line says of its run.
struct Header {
    std::int64_t started = 0;
    int entries = 0;
    std::uint64_t sequence = 0;
    std::string by;
};

std::optional<Header> ParseHeader(std::string_view body)
{
    const std::vector<std::string_view> fields = Fields(body);
    // Four fields are the form without sequence and by; six have both. A blank in by would make
    // seven fields, and the header would not be read.
    if ((fields.size() != 4 && fields.size() != 6) || fields[0] != "velmora-journal" || fields[1] != "1")
        return std::nullopt;
    Header header;
    header.started = static_cast<std::int64_t>(Number(fields[2]).value_or(0));
    // Capped so that the cast to int cannot overflow; a count that is not a number becomes 0.
    header.entries = static_cast<int>(std::min<std::uint64_t>(Number(fields[3]).value_or(0), 1U << 30));
    if (fields.size() == 6) {
        header.sequence = Number(fields[4]).value_or(0);
        header.by = std::string(fields[5]);
    }
    return header;
}

// The first line of a journal, read alone.
std::optional<Header> HeaderOf(std::u16string_view path)
{
    const std::optional<std::string> start = platform::ReadFileStart(path, 512);
    if (!start)
        return std::nullopt;
    const std::size_t end = start->find('\n');
    if (end == std::string::npos)
        return std::nullopt;
    const auto body = CheckedBody(std::string_view(*start).substr(0, end));
    return body ? ParseHeader(*body) : std::nullopt;
}

// The number of the next run: one more than any journal kept says. Taken
// with the journal folder's lock held, until the new journal's first line
// is written: two runs begun at once never take one number.
std::uint64_t NextSequence(std::u16string_view folder)
{
    // Journals whose header cannot be read add nothing, and an empty folder gives 1. With 3 and 7
    // kept the next run is 8.
    std::uint64_t highest = 0;
    for (const std::u16string &journal : platform::FilesIn(folder, kSuffix)) {
        if (const std::optional<Header> header = HeaderOf(journal))
            highest = std::max(highest, header->sequence);
    }
    return highest + 1;
}

// Left in the folder once a settled run's journal was removed to keep their
// number down: then, and only then, older runs are said to be gone.
std::u16string RemovedMark(std::u16string_view folder)
{
    return std::u16string(folder) + platform::kHostSeparator + u"runs-removed";
}

} // namespace

namespace {

// The body of a journal's last record, read from its end; nothing when that
// line is cut off or damaged.
std::optional<std::string> LastRecord(std::u16string_view path)
{
    // The records that settle a journal are a few bytes long, so this piece holds them whole. A
    // longer last line, such as a "D" with a long path, loses its front here, fails its check and
    // counts as not settled.
    const std::optional<std::string> tail = platform::ReadFileEnd(path, 256);
    if (!tail || tail->empty() || tail->back() != '\n')
        return std::nullopt;
    const std::size_t start = tail->rfind('\n', tail->size() - 2);
    const std::string_view last(tail->data() + (start == std::string::npos ? 0 : start + 1),
                                tail->size() - (start == std::string::npos ? 0 : start + 1) - 1);
    const auto body = CheckedBody(last);
    return body ? std::optional<std::string>(std::string(*body)) : std::nullopt;
}

// Whether a record ends what its journal has to tell: the run's end, or an
// undo or a finish complete.
bool IsSettling(std::string_view body)
{
    return body == "R" || body.starts_with("E ") || body.starts_with("N left ");
}

// Whether it ends a run that was stopped, and not undone or finished since.
bool IsStoppedEnd(std::string_view body)
{
    return body == "E stopped" || (body.starts_with("N left ") && body.ends_with(" stopped"));
}

} // namespace

bool JournalSettled(std::u16string_view path)
{
    const std::optional<std::string> body = LastRecord(path);
    return body && IsSettling(*body);
}

bool JournalResolved(std::u16string_view path)
{
    const std::optional<std::string> body = LastRecord(path);
    return body && *body == "R";
}

JournalFileWrapper NoJournalFileWrapper()
{
    return {};
}

// The current folder is taken here, once, so relative paths handed in later are made absolute
// against the same folder even if the process changes its own meanwhile.
RunJournal::RunJournal(std::u16string path, std::unique_ptr<platform::AppendOnlyFile> file)
    : path_(std::move(path)), base_(platform::CurrentFolder()), file_(std::move(file))
{
}

std::unique_ptr<RunJournal> RunJournal::Begin(std::u16string_view folder, int entries, std::string_view by,
                                              platform::Message *why)
{
    // Held until the first line is in the file, where the next run reads it.
    const std::unique_ptr<platform::FolderLock> numbering = platform::FolderLock::Take(folder);
    if (!numbering)
        return nullptr;
    const std::uint64_t sequence = NextSequence(folder);
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::u16string path = NewJournalName(folder);
        if (auto file = platform::AppendOnlyFile::Create(path)) {
            if (const auto wrapper = JournalFileWrappers::Current(); *wrapper)
                file = (*wrapper)(std::move(file));
            std::unique_ptr<RunJournal> journal(new RunJournal(std::move(path), std::move(file)));
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
            std::string header(kMagic);
            header += ' ' + std::to_string(seconds.count()) + ' ' + std::to_string(entries) + ' '
                      + std::to_string(sequence) + ' ' + std::string(by.empty() ? "velmora" : by);
            bool written = false;
            {
                const std::lock_guard lock(journal->recordsMutex_);
                journal->Write(header, true);
                written = journal->Writable();
            }
            if (!written) {
                const std::u16string made = journal->path_;
                if (why)
                    *why = journal->Failure();
                journal.reset();
                platform::RemoveFile(made);
                return nullptr;
            }
            return journal;
        }
        if (why)
            *why = platform::LastSystemErrorText();
    }
    return nullptr;
}

std::unique_ptr<RunJournal> RunJournal::Continue(std::u16string path)
{
    auto file = platform::AppendOnlyFile::Reopen(path);
    if (!file)
        return nullptr;
    std::unique_ptr<RunJournal> journal(new RunJournal(std::move(path), std::move(file)));
    // A journal continued is an undo or a finish of a run: never discarded.
    journal->intents_ = 1;
    return journal;
}

RunJournal::~RunJournal()
{
    {
        const std::lock_guard lock(recordsMutex_);
        if (!pending_.empty())
            Append(pending_, false);
    }
    // An ended run with nothing planned or nothing done leaves nothing to take back, so its
    // journal is deleted. A run that never reached End keeps its file, for ReadJournal to judge.
    const bool discard = ended_ && (intents_.load() <= 0 || !anyDone_.load());
    {
        const std::lock_guard lock(fileMutex_);
        file_.reset();
    }
    if (discard)
        platform::RemoveFile(path_);
}

// The view returned points either into path or into buffer, so both must outlive it. An empty path
// stays empty, as it has a meaning of its own in the records.
std::u16string_view RunJournal::Absolute(std::u16string_view path, std::u16string &buffer) const
{
    if (path.empty() || base_.empty() || platform::IsAbsolutePath(path))
        return path;
    buffer = platform::MadeAbsolute(path, base_);
    return buffer;
}

// Removes what follows the last good line, the length ReadJournal gives as validBytes. Without it
// new records would stand behind a line that ends every later reading, and would never be seen.
// When cutting fails the file is given up, so nothing more can be appended.
bool RunJournal::CutBack(std::uint64_t validBytes)
{
    const std::lock_guard lock(fileMutex_);
    if (!file_ || !file_->CutTo(validBytes))
        file_.reset();
    return file_ != nullptr;
}

// The CRC is written highest digit first. The body must hold no newline, as that ends a line for
// ReadJournal; AppendEscaped sees to it for paths.
void RunJournal::AppendLine(std::string &buffer, std::string_view body)
{
    const std::uint32_t crc = Crc32(body);
    for (int shift = 28; shift >= 0; shift -= 4)
        buffer += kHex[(crc >> shift) & 0xFU];
    buffer += ' ';
    buffer += body;
    buffer += '\n';
}

// recordsMutex_ must be held by the caller. At 1 MiB the lines gathered go out even without a
// sync, which bounds the memory they take.
void RunJournal::Write(std::string_view body, bool sync)
{
    AppendLine(pending_, body);
    // Written on in pieces, and made durable when asked.
    if (sync || pending_.size() >= (1U << 20))
        Flush(sync);
}

bool RunJournal::Append(std::string_view bytes, bool sync)
{
    const std::lock_guard lock(fileMutex_);
    if (file_ && (!file_->Append(bytes) || (sync && !file_->Sync()))) {
        failure_ = platform::LastSystemErrorText();
        file_.reset();
    }
    return file_ != nullptr;
}

platform::Message RunJournal::Failure()
{
    const std::lock_guard lock(fileMutex_);
    return failure_;
}

void RunJournal::Flush(bool sync)
{
    Append(pending_, sync);
    pending_.clear();
}

bool RunJournal::Writable()
{
    const std::lock_guard lock(fileMutex_);
    return file_ != nullptr;
}

void RunJournal::AppendIntent(std::string &lines, int sequence, std::u16string_view givenOld,
                              std::u16string_view givenNew,
                              const std::optional<platform::ListedIdentity> &listed) const
{
    // Plain locals, not buffers kept per thread: a thread_local string is
    // destroyed at the thread's exit after its storage has gone with the
    // MinGW runtime (a crash seen under wine at the end of a plan's thread).
    std::string line;
    std::u16string oldBuffer;
    std::u16string newBuffer;
    const std::u16string_view oldPath = Absolute(givenOld, oldBuffer);
    const std::u16string_view newPath = Absolute(givenNew, newBuffer);
    const std::size_t folderEnd = NameStart(oldPath);
    line.assign("I ");
    AppendNumber(line, static_cast<std::uint64_t>(sequence));
    line += ' ';
    AppendIdentity(line, listed);
    // The folder's file system, asked by the folder: a link's would be its target's.
    if (listed) {
        if (const Numbering numbering = NumberingIn(*listed, oldPath.substr(0, folderEnd)); !numbering.kept)
            AppendFingerprint(line, platform::FingerprintOf(oldPath), numbering.mount);
    }
    line += ' ';
    AppendEscaped(line, oldPath);
    line += ' ';
    if (folderEnd > 0 && newPath.size() > folderEnd && newPath.starts_with(oldPath.substr(0, folderEnd))
        && NameStart(newPath) == folderEnd) {
        line += kSameFolder;
        AppendEscaped(line, newPath.substr(folderEnd));
    } else {
        AppendEscaped(line, newPath);
    }
    AppendLine(lines, line);
}

void RunJournal::Intend(int sequence, std::u16string_view oldPath, std::u16string_view newPath,
                        const std::optional<platform::ListedIdentity> &listed)
{
    std::string line;
    AppendIntent(line, sequence, oldPath, newPath, listed);
    AppendPlan(line);
}

// A note belongs to the plan: ReadJournal accepts it only after the entry's own "I" line and
// before the "P" record, and treats a later one as damage.
void RunJournal::AppendTrashNote(std::string &lines, int sequence, std::u16string_view info) const
{
    std::string line("T ");
    AppendNumber(line, static_cast<std::uint64_t>(sequence));
    line += ' ';
    if (info.empty()) {
        line += '-';
    } else {
        std::u16string buffer;
        AppendEscaped(line, Absolute(info, buffer));
    }
    AppendLine(lines, line);
}

void RunJournal::AppendArchiveNote(std::string &lines, int sequence, std::string_view originalDigest,
                                   std::string_view repairedDigest) const
{
    std::string line("A ");
    AppendNumber(line, static_cast<std::uint64_t>(sequence));
    line += ' ';
    line += originalDigest;
    line += ' ';
    line += repairedDigest;
    AppendLine(lines, line);
}

void RunJournal::AppendExtractNote(std::string &lines, int sequence, MadeKind kind, std::uint64_t size) const
{
    std::string line("X ");
    AppendNumber(line, static_cast<std::uint64_t>(sequence));
    line += ' ';
    line += static_cast<char>(kind);
    line += ' ';
    AppendNumber(line, size);
    AppendLine(lines, line);
}

void RunJournal::AppendMade(std::string &lines, int sequence, std::u16string_view path,
                            const platform::ObjectIdentity &made, const platform::ObjectFingerprint &print) const
{
    if (!anyDone_.load(std::memory_order_relaxed))
        anyDone_.store(true, std::memory_order_relaxed);
    std::string line("M ");
    AppendNumber(line, static_cast<std::uint64_t>(sequence));
    line += ' ';
    AppendNumber(line, made.volume);
    line += ':';
    AppendNumber(line, made.object);
    line += ' ';
    AppendNumber(line, print.size);
    line += ':';
    line += std::to_string(print.modified);
    line += ' ';
    std::u16string buffer;
    AppendEscaped(line, Absolute(path, buffer));
    AppendLine(lines, line);
}

// Plan lines skip pending_ and are not synced one by one; CommitPlan does that for all of them.
// They must come before its record, because ReadJournal compares its count with the entries read
// so far.
bool RunJournal::AppendPlan(std::string_view lines)
{
    return Append(lines, false);
}

// Hands the gathered records to the file without waiting for the disk. Sync does that part but
// leaves pending_ alone, so it covers only what was written out before.
bool RunJournal::WriteOut()
{
    const std::lock_guard lock(recordsMutex_);
    if (!pending_.empty())
        Flush(false);
    return Writable();
}

bool RunJournal::Sync()
{
    return Append({}, true);
}

// Closes the plan: intents must be the number of "I" lines written, or ReadJournal will not take
// the journal as planned. Renaming has to wait until this returns true, because PruneJournals may
// delete a journal without a complete plan on the ground that its run moved nothing.
bool RunJournal::CommitPlan(int intents)
{
    intents_ = intents;
    std::string body("P ");
    AppendNumber(body, static_cast<std::uint64_t>(intents));
    std::string line;
    AppendLine(line, body);
    return Append(line, true);
}

void RunJournal::AppendDone(std::string &lines, int sequence, std::u16string_view actualPath) const
{
    std::string line;
    std::u16string buffer;
    // Read before it is written, so that threads finishing entries do not keep writing the same
    // shared flag. The destructor uses it to tell whether the journal is worth keeping.
    if (!anyDone_.load(std::memory_order_relaxed))
        anyDone_.store(true, std::memory_order_relaxed);
    line.assign("D ");
    AppendNumber(line, static_cast<std::uint64_t>(sequence));
    // An empty actualPath means the entry went where the plan said, and ReadJournal then takes
    // newPath.
    if (!actualPath.empty()) {
        line += ' ';
        AppendEscaped(line, Absolute(actualPath, buffer));
    }
    AppendLine(lines, line);
}

void RunJournal::AppendFailed(std::string &lines, int sequence)
{
    std::string line("F ");
    AppendNumber(line, static_cast<std::uint64_t>(sequence));
    AppendLine(lines, line);
}

// Takes lines built by AppendDone or AppendFailed, many at once if need be, under one lock. True
// may only mean that they are gathered: a crash before the next write loses them.
bool RunJournal::Record(std::string_view lines)
{
    const std::lock_guard lock(recordsMutex_);
    pending_ += lines;
    // Only a write can fail: the file is not asked for every entry.
    if (pending_.size() < (1U << 20))
        return true;
    Flush(false);
    return Writable();
}

void RunJournal::Done(int sequence, std::u16string_view actualPath)
{
    std::string line;
    AppendDone(line, sequence, actualPath);
    Record(line);
}

void RunJournal::Failed(int sequence)
{
    std::string line;
    AppendFailed(line, sequence);
    Record(line);
}

bool RunJournal::Claimed(int sequence, std::u16string_view givenPath, const platform::ObjectIdentity &made,
                         std::optional<std::int64_t> mark)
{
    std::u16string buffer;
    const std::u16string_view path = Absolute(givenPath, buffer);
    const std::lock_guard lock(recordsMutex_);
    line_.assign("C ");
    AppendNumber(line_, static_cast<std::uint64_t>(sequence));
    line_ += ' ';
    AppendNumber(line_, made.volume);
    line_ += ':';
    AppendNumber(line_, made.object);
    if (mark) {
        line_ += '~';
        line_ += std::to_string(*mark);
    }
    line_ += ' ';
    AppendEscaped(line_, path);
    Write(line_, false);
    Flush(false);
    return Writable();
}

void RunJournal::Given(const std::vector<std::u16string> &paths)
{
    const std::lock_guard lock(recordsMutex_);
    given_.assign(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(std::min(paths.size(), kGivenKept)));
    givenCount_ = paths.size();
}

void RunJournal::End(bool stopped)
{
    const std::lock_guard lock(recordsMutex_);
    ended_ = true;
    const std::string_view how = stopped ? "stopped" : "finished";
    const int left = leftAlone_.load(std::memory_order_relaxed);
    if (given_.empty() && left == 0) {
        Write(std::string("E ") + std::string(how), true);
        return;
    }
    Write(std::string("E ") + std::string(how), false);
    if (!given_.empty()) {
        std::string line = "N given " + std::to_string(givenCount_);
        for (const std::u16string &path : given_) {
            line += ' ';
            AppendEscaped(line, path);
        }
        Write(line, false);
    }
    // Last, and short: the record read from the journal's end to tell that
    // the run has ended, and how.
    Write("N left " + std::to_string(left) + ' ' + std::string(how), true);
}

// What an undo or a finish did is made durable with its end: until then the
// disk tells it (each entry is found where it was moved to).
void RunJournal::Undone(int sequence)
{
    const std::lock_guard lock(recordsMutex_);
    Write("U " + std::to_string(sequence), false);
}

void RunJournal::Finished(int sequence, std::u16string_view actualPath)
{
    Done(sequence, actualPath);
}

void RunJournal::Resolved()
{
    const std::lock_guard lock(recordsMutex_);
    Write("R", true);
}

int JournalRecord::DoneCount() const noexcept
{
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [](const Entry &entry) { return entry.state == Entry::State::Done; }));
}

JournalRecord ReadJournal(std::u16string_view path)
{
    JournalRecord record;
    record.path = std::u16string(path);
    record.inUse = platform::FileInUse(path);
    // Only a regular file of a journal's size is read: a pipe or a device
    // left in the folder would hold every start up, a huge file its memory.
    const std::optional<std::string> bytes = platform::ReadWholeFile(path, kJournalLimit);
    if (!bytes) {
        record.damaged = true;
        return record;
    }
    std::vector<int> bySequence;
    const auto entryOf = [&](std::string_view field) -> JournalRecord::Entry * {
        const auto sequence = Number(field);
        if (!sequence || *sequence >= bySequence.size() || bySequence[*sequence] < 0)
            return nullptr;
        return &record.entries[static_cast<std::size_t>(bySequence[*sequence])];
    };
    std::size_t start = 0;
    bool first = true;
    while (start < bytes->size()) {
        const std::size_t end = bytes->find('\n', start);
        if (end == std::string::npos) {
            record.damaged = true;  // cut off mid-line
            record.cutOff = true;
            break;
        }
        const std::string_view line(bytes->data() + start, end - start);
        const std::optional<std::string_view> body = CheckedBody(line);
        if (!body) {
            record.damaged = true;
            break;
        }
        const std::vector<std::string_view> fields = Fields(*body);
        bool understood = false;
        if (first) {
            if (const std::optional<Header> header = ParseHeader(*body)) {
                record.started = header->started;
                record.entryCount = header->entries;
                record.sequence = header->sequence;
                record.by = header->by;
                understood = true;
            }
            first = false;
        } else if (fields[0] == "I" && fields.size() == 5) {
            const auto sequence = Number(fields[1]);
            const auto oldPath = Unescaped(fields[3]);
            std::optional<std::u16string> newPath;
            if (!fields[4].starts_with(kSameFolder)) {
                newPath = Unescaped(fields[4]);
            } else if (oldPath && NameStart(*oldPath) > 0) {
                if (auto name = Unescaped(fields[4].substr(kSameFolder.size())); name && !name->empty()
                    && NameStart(*name) == 0)
                    newPath = oldPath->substr(0, NameStart(*oldPath)) + *name;
            }
            if (sequence && *sequence < (1U << 30) && oldPath && newPath) {
                JournalRecord::Entry entry;
                entry.sequence = static_cast<int>(*sequence);
                entry.oldPath = *oldPath;
                entry.newPath = *newPath;
                if (fields[2] != "-") {
                    std::string_view identity = fields[2];
                    const std::size_t tilde = identity.find('~');
                    bool understoodPrint = true;
                    if (tilde != std::string_view::npos) {
                        entry.numbersKept = false;
                        std::string_view print = identity.substr(tilde + 1);
                        if (const std::size_t at = print.find('@'); at != std::string_view::npos) {
                            std::uint64_t mount = 0;
                            const std::string_view digits = print.substr(at + 1);
                            const auto [stop, error] =
                                std::from_chars(digits.data(), digits.data() + digits.size(), mount, 16);
                            if (error == std::errc() && stop == digits.data() + digits.size() && !digits.empty())
                                entry.mountSession = mount;
                            else
                                understoodPrint = false;
                            print = print.substr(0, at);
                        }
                        if (!print.empty()) {
                            entry.fingerprint = ParsedFingerprint(print);
                            understoodPrint = understoodPrint && entry.fingerprint.has_value();
                        }
                        identity = identity.substr(0, tilde);
                    }
                    const std::size_t slash = identity.find('/');
                    const auto object = IdentityPair(identity.substr(0, slash));
                    const auto folder = slash == std::string_view::npos ? std::nullopt
                                                                        : IdentityPair(identity.substr(slash + 1));
                    if (object && folder && understoodPrint)
                        entry.listed = platform::ListedIdentity{*object, *folder};
                }
                if (bySequence.size() <= *sequence)
                    bySequence.resize(*sequence + 1, -1);
                bySequence[*sequence] = static_cast<int>(record.entries.size());
                record.entries.push_back(std::move(entry));
                understood = true;
            }
        } else if (fields[0] == "D" && (fields.size() == 2 || fields.size() == 3)) {
            JournalRecord::Entry *entry = entryOf(fields[1]);
            const auto actual = fields.size() == 3 ? Unescaped(fields[2]) : std::optional<std::u16string>(u"");
            if (entry && actual) {
                entry->state = JournalRecord::Entry::State::Done;
                entry->donePath = actual->empty() ? entry->newPath : *actual;
                understood = true;
            }
        } else if (fields[0] == "C" && fields.size() == 4) {
            // "volume:object", then "~" and the mark where the claim carries one.
            JournalRecord::Entry *entry = entryOf(fields[1]);
            const std::size_t tilde = fields[2].find('~');
            const auto made = IdentityPair(fields[2].substr(0, tilde));
            std::optional<std::int64_t> mark;
            bool understoodMark = true;
            if (tilde != std::string_view::npos) {
                const std::string_view digits = fields[2].substr(tilde + 1);
                std::int64_t value = 0;
                const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
                understoodMark = error == std::errc() && stop == digits.data() + digits.size() && !digits.empty();
                mark = value;
            }
            const auto claimed = Unescaped(fields[3]);
            if (entry && made && understoodMark && claimed && !claimed->empty()) {
                entry->claims.push_back({*claimed, *made, mark});
                understood = true;
            }
        } else if (fields[0] == "T" && fields.size() == 3) {
            JournalRecord::Entry *entry = entryOf(fields[1]);
            const auto info = fields[2] == "-" ? std::optional<std::u16string>(u"") : Unescaped(fields[2]);
            if (entry && info && !record.planned) {
                entry->trashInfo = *info;
                understood = true;
            }
        } else if (fields[0] == "A" && fields.size() == 4) {
            JournalRecord::Entry *entry = entryOf(fields[1]);
            if (entry && !record.planned && IsDigestText(fields[2]) && IsDigestText(fields[3])) {
                entry->archive = JournalRecord::Entry::ArchiveRepair{std::string(fields[2]), std::string(fields[3])};
                understood = true;
            }
        } else if (fields[0] == "X" && fields.size() == 4) {
            JournalRecord::Entry *entry = entryOf(fields[1]);
            const auto size = Number(fields[3]);
            const std::string_view kind = fields[2];
            if (entry && !record.planned && size && (kind == "d" || kind == "f" || kind == "l")) {
                JournalRecord::Entry::Extracted extracted;
                extracted.kind = static_cast<RunJournal::MadeKind>(kind[0]);
                extracted.size = *size;
                entry->extracted = extracted;
                understood = true;
            }
        } else if (fields[0] == "M" && fields.size() == 5) {
            JournalRecord::Entry *entry = entryOf(fields[1]);
            const auto made = IdentityPair(fields[2]);
            const auto print = ParsedFingerprint(fields[3]);
            const auto madePath = Unescaped(fields[4]);
            if (entry && entry->extracted && made && print && madePath && !madePath->empty()) {
                entry->state = JournalRecord::Entry::State::Done;
                entry->donePath = *madePath;
                entry->extracted->made = *made;
                entry->extracted->print = *print;
                understood = true;
            }
        } else if ((fields[0] == "F" || fields[0] == "U") && fields.size() == 2) {
            if (JournalRecord::Entry *entry = entryOf(fields[1])) {
                entry->state = fields[0] == "F" ? JournalRecord::Entry::State::Failed : JournalRecord::Entry::State::Undone;
                understood = true;
            } else {
                // A failure of an entry the plan never held (older runs
                // wrote one for names they refused): nothing was moved.
                understood = fields[0] == "F" && Number(fields[1]).has_value();
            }
        } else if (fields[0] == "E" && fields.size() == 2) {
            record.ended = true;
            record.stopped = fields[1] == "stopped";
            understood = true;
        } else if (fields[0] == "P" && fields.size() == 2) {
            record.planned = Number(fields[1]) == record.entries.size();
            understood = record.planned;
        } else if (fields[0] == "N" && fields.size() >= 3 && fields[1] == "given" && record.ended) {
            const auto count = Number(fields[2]);
            std::vector<std::u16string> given;
            for (std::size_t i = 3; i < fields.size(); ++i) {
                if (auto one = Unescaped(fields[i]))
                    given.push_back(std::move(*one));
            }
            if (count && given.size() == fields.size() - 3 && given.size() == std::min<std::uint64_t>(*count, kGivenKept)) {
                record.given = std::move(given);
                record.givenCount = static_cast<int>(std::min<std::uint64_t>(*count, 1U << 30));
                understood = true;
            }
        } else if (fields[0] == "N" && fields.size() == 4 && fields[1] == "left" && record.ended) {
            if (const auto left = Number(fields[2])) {
                record.leftAlone = static_cast<int>(std::min<std::uint64_t>(*left, record.entries.size()));
                understood = true;
            }
        } else if (fields[0] == "R" && fields.size() == 1) {
            record.resolved = true;
            understood = true;
        }
        if (!understood) {
            // A line that checks but says nothing we know: not ours to act on.
            record.damaged = true;
            break;
        }
        start = end + 1;
        record.validBytes = start;
    }
    return record;
}

namespace {

// A journal as the listing found it: its first line, when it had one then.
struct ListedJournal {
    std::optional<Header> header;
    std::u16string path;
};

std::vector<ListedJournal> ListedNewestFirst(std::u16string_view folder)
{
    std::vector<ListedJournal> found;
    for (std::u16string &path : platform::FilesIn(folder, kSuffix)) {
        std::optional<Header> header = HeaderOf(path);
        found.push_back({std::move(header), std::move(path)});
    }
    // Journals older than the numbering come first, by the time they say.
    std::sort(found.begin(), found.end(), [](const ListedJournal &a, const ListedJournal &b) {
        static const Header none{};
        const Header &left = a.header ? *a.header : none;
        const Header &right = b.header ? *b.header : none;
        return std::tie(left.sequence, left.started, a.path) > std::tie(right.sequence, right.started, b.path);
    });
    return found;
}

} // namespace

std::vector<std::u16string> JournalsNewestFirst(std::u16string_view folder)
{
    std::vector<std::u16string> journals;
    for (ListedJournal &journal : ListedNewestFirst(folder))
        journals.push_back(std::move(journal.path));
    return journals;
}

bool RunsWereRemoved(std::u16string_view folder)
{
    return platform::FileSize(RemovedMark(folder)).has_value();
}

namespace {

// The originals a journal's repairs kept beside their archives, each only
// while it is the object kept (a second name of the original, or its copy).
void RemoveKeptOriginals(const JournalRecord &record)
{
    for (const JournalRecord::Entry &entry : record.entries) {
        if (entry.archive && entry.listed && entry.state == JournalRecord::Entry::State::Done)
            platform::RemoveOwnFile(entry.oldPath, entry.listed->object);
    }
}

} // namespace

void PruneJournals(std::u16string_view folder, std::size_t keep, std::uint64_t bytes)
{
    // A person's runs and a watch's batches are counted apart: however many
    // batches a watch makes, a run someone started stays as long as if the
    // watch had made none. A watch's batch older than kWatchRunAge goes in
    // any case.
    struct Kept {
        std::size_t count = 0;
        std::uint64_t total = 0;
    };
    Kept byHand;
    Kept byWatch;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    bool removedAny = false;
    for (const ListedJournal &listed : ListedNewestFirst(folder)) {
        const std::u16string &journal = listed.path;
        if (platform::FileInUse(journal))
            continue;
        const std::uint64_t size = platform::FileSize(journal).value_or(0);
        if (size == 0) {
            // Made but empty: a run's in its first instant, before its
            // writer holds it, or left by a run that died in that instant.
            // A run holds the folder's lock from before it makes its journal
            // until its first line is written: with the lock ours, an empty
            // journal nobody holds is no run's. A run beginning now has the
            // lock: then the empty ones wait for the next prune.
            if (const auto numbering = platform::FolderLock::Take(folder, false);
                numbering && platform::FileSize(journal) == 0 && !platform::FileInUse(journal))
                platform::RemoveFile(journal);
            continue;
        }
        const std::optional<std::string> last = LastRecord(journal);
        const bool settled = last && IsSettling(*last);
        // A plan that never reached the disk: its run renamed nothing.
        if (!settled) {
            const JournalRecord record = ReadJournal(journal);
            // Asked again: a run that began after the first asking holds its
            // journal from before its first line, so a journal with a line
            // and no plan that nobody holds now is one whose run is over.
            if (!record.planned && (!record.damaged || record.cutOff) && !platform::FileInUse(journal)) {
                platform::RemoveFile(journal);
                continue;
            }
        }
        // A run cut off, or stopped and not undone or finished since, stays
        // for as long as it may be taken back whole, and counts for nothing.
        if (!settled || IsStoppedEnd(*last))
            continue;
        // A journal without its first line when the journals were put in
        // order is a run that began since: it is the newest, not the
        // oldest, whatever it holds by now.
        if (!listed.header)
            continue;
        const Header &header = *listed.header;
        const bool watch = header.by == kWatchWriter;
        Kept &kind = watch ? byWatch : byHand;
        const bool young = !watch || now - header.started <= kWatchRunAge.count();
        if (young && kind.count < keep && (kind.count == 0 || kind.total + size <= bytes)) {
            ++kind.count;
            kind.total += size;
            continue;
        }
        // The original an archive's repair kept for its undo goes with the
        // journal that could undo it: nothing could take it back after.
        const JournalRecord record = ReadJournal(journal);
        const bool gone = platform::RemoveFile(journal);
        removedAny = gone || removedAny;
        if (gone)
            RemoveKeptOriginals(record);
    }
    if (removedAny && !RunsWereRemoved(folder))
        platform::AppendOnlyFile::Create(RemovedMark(folder));
}

} // namespace velmora
