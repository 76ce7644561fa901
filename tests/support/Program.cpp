/*
 * Starts a child program, gathers its two output streams and its exit status, and changes
 * environment variables for a while. Each platform has its own RunProgram, built on CreateProcessW
 * or posix_spawn. Both close the parent's copies of the write ends right after the start, since a
 * read sees the end only when no writer is left, and both drain the two pipes side by side before
 * waiting for the child. The child inherits this process's environment, so a ScopedEnvironment
 * alive at the call reaches it.
 */
#include "support/Program.h"

#include "platform/FileSystemEncoding.h"
#include "platform/Utf16.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include <thread>
#else
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;
#endif

namespace velmora::test {

#ifdef _WIN32
namespace {

// Quoted as CommandLineToArgvW reads it back.
std::wstring Quoted(const std::u16string &argument)
{
    // Backslashes are counted rather than written at once, because how many are needed depends on
    // what follows: CommandLineToArgvW takes them literally unless they stand before a quote.
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote each backslash is doubled and one more escapes the quote itself: one
        // backslash and a quote become 1 * 2 + 1 = 3 backslashes and the quote. Before any other
        // character they go out unchanged.
        out.append(c == u'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += static_cast<wchar_t>(c);
    }
    // The closing quote comes next, so trailing backslashes are doubled as well; a path ending in
    // a single one would otherwise escape that quote.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::string ReadAll(HANDLE pipe)
{
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    return text;
}

} // namespace

ProgramRun RunProgram(const std::u16string &program, const std::vector<std::u16string> &arguments,
                      const std::u16string &folder)
{
    // All four handles start out inheritable; the read ends are then taken back, so that the child
    // does not hold them.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!::CreatePipe(&outRead, &outWrite, &inherit, 0) || !::CreatePipe(&errRead, &errWrite, &inherit, 0))
        throw std::runtime_error("no pipe");
    ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    std::wstring commandLine = Quoted(program);
    for (const std::u16string &argument : arguments)
        commandLine += L" " + Quoted(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    const std::wstring path(program.begin(), program.end());
    const std::wstring in(folder.begin(), folder.end());
    if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          folder.empty() ? nullptr : in.c_str(), &startup, &process)) {
        // The system's own code says why (seen once under wine on a loaded machine).
        const DWORD why = ::GetLastError();
        ::CloseHandle(outWrite);
        ::CloseHandle(errWrite);
        ::CloseHandle(outRead);
        ::CloseHandle(errRead);
        throw std::runtime_error("cannot start the program (error " + std::to_string(why) + ")");
    }
    ::CloseHandle(outWrite);
    ::CloseHandle(errWrite);
    ProgramRun run;
    // A second thread empties standard error while this one reads standard output. Read one after
    // the other, a child blocked on a full error pipe would never close its output.
    std::thread errors([&] { run.err = ReadAll(errRead); });
    run.out = ReadAll(outRead);
    errors.join();
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    run.status = static_cast<int>(code);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    ::CloseHandle(outRead);
    ::CloseHandle(errRead);
    return run;
}
#else
ProgramRun RunProgram(const std::u16string &program, const std::vector<std::u16string> &arguments,
                      const std::u16string &folder)
{
    int out[2];
    int err[2];
    // Close-on-exec keeps these descriptors out of the child; the copies that dup2 makes at 1 and
    // 2 do not carry the flag and stay open there.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    const std::string in = platform::ToFileSystemPath(folder);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, in.c_str());
    std::vector<std::string> bytes{platform::ToFileSystemPath(program)};
    for (const std::u16string &argument : arguments)
        bytes.push_back(platform::ToFileSystemPath(argument));
    // The pointers are taken once `bytes` is complete, since a later push_back could move the
    // strings. The null added last marks the end of argv.
    std::vector<char *> argv;
    for (std::string &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    ProgramRun run;
    if (spawned != 0) {
        ::close(out[0]);
        ::close(err[0]);
        throw std::runtime_error("cannot start the program");
    }
    // Both pipes read together, so that neither fills up and stalls the child.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string *into[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0)
            break;
        // A finished pipe has its descriptor set to -1, which poll passes over, and the loop ends
        // when both are finished. A hang-up also sets revents, and the read then returns 0.
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit status and is reported as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
#endif

std::u16string BuiltProgram(const std::string &path)
{
#ifdef _WIN32
    std::u16string wide = u"Z:";
    for (const char c : path)
        wide += c == '/' ? u'\\' : static_cast<char16_t>(c);
    return wide;
#else
    return platform::FromFileSystemPath(path);
#endif
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline stops at the line feed, so a Windows line end leaves its carriage return here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

namespace {

std::optional<std::string> Variable(const char *name)
{
#ifdef _WIN32
    const std::wstring wide(name, name + std::strlen(name));
    // This size counts the terminating null, while the second call returns the length without it:
    // 4 and then 3 for "abc". An empty value still gives 1 here, so 0 stands for a variable that
    // is not set.
    const DWORD size = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::wstring value(size, L'\0');
    value.resize(::GetEnvironmentVariableW(wide.c_str(), value.data(), size));
    // Given and handed back as UTF-8: a state folder may have a name in any script.
    return platform::Utf16ToUtf8Lossy(std::u16string(value.begin(), value.end()));
#else
    const char *value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
#endif
}

void SetVariable(const std::string &name, const std::optional<std::string> &value)
{
#ifdef _WIN32
    const std::wstring wide(name.begin(), name.end());
    if (value) {
        const std::u16string utf16 = platform::Utf8ToUtf16Lossy(*value);
        const std::wstring text(utf16.begin(), utf16.end());
        ::SetEnvironmentVariableW(wide.c_str(), text.c_str());
    } else {
        ::SetEnvironmentVariableW(wide.c_str(), nullptr);
    }
#else
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
#endif
}

} // namespace

ScopedEnvironment::ScopedEnvironment(std::initializer_list<std::pair<const char *, const char *>> variables)
{
    for (const auto &[name, value] : variables) {
        saved_.emplace_back(name, Variable(name));
        SetVariable(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
}

ScopedEnvironment::~ScopedEnvironment()
{
    // Put back from last to first, so that a name given twice ends with the value it had before
    // this object.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        SetVariable(it->first, it->second);
}

} // namespace velmora::test
