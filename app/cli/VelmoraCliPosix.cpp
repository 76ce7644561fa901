// velmora-cli on Linux: arguments as the bytes they are, the texts from
// its built-in catalogues (the window's translations, without Qt), Ctrl+C
// as a stop after the entry in hand. So are SIGTERM, SIGHUP (the terminal or
// the ssh session gone) and a reader of standard output that went away
// (`| head -1`): the run never dies half way of a signal, and its journal is
// closed.
//
// The stop signals are held back in every thread and taken by one thread of
// their own (sigwait), as the console's handler runs on Windows: no handler
// interrupts the run at an unknown point, and a stop is never lost however
// the run is instrumented.

#include "BuiltInCatalogues.h"
#include "CliRun.h"
#include "MoCatalogue.h"
#include "PathList.h"
#include "app/common/UserLanguage.h"
#include "platform/FileSystemEncoding.h"

#include <clocale>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

std::atomic<bool> gInterrupted{false};

// Holds the stop signals back in this thread and in every thread started
// from it, and takes them on a thread of their own for the rest of the
// process. Called first, before any other thread begins.
void TakeStopSignals()
{
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stops, signal);
    if (const int error = pthread_sigmask(SIG_BLOCK, &stops, nullptr); error != 0)
        throw std::system_error(error, std::generic_category());
    std::thread([stops] {
        for (;;) {
            int signal = 0;
            if (sigwait(&stops, &signal) != 0)
                continue;
            gInterrupted.store(true);
            velmora::cli::WakeTheWatch();
            velmora::cli::WakeTheListReader();
        }
    }).detach();
}

class StandardStreams final : public velmora::cli::CliOutput {
public:
    StandardStreams() : progress_(::isatty(STDERR_FILENO) == 1), colour_(ColourTerminal()) {}
    ~StandardStreams() override
    {
        if (!outGone_)
            std::fflush(stdout);
    }

    // Once nobody reads standard output, what is left to say goes to
    // standard error, and the run stops after the entry in hand.
    void Line(const std::string &text) override
    {
        if (!Out(text + '\n'))
            Write(stderr, text + '\n');
    }
    // Bytes meant for a reader of standard output alone (NUL-separated
    // paths) are not for a terminal: gone with the reader.
    void Bytes(const std::string &bytes) override { Out(bytes); }
    void ErrorLine(const std::string &text) override
    {
        EndProgress();
        Write(stderr, text + '\n');
    }
    bool ShowsProgress() const override { return progress_; }
    bool ShowsColour() const override { return colour_; }
    bool IsTerminal() const override { return ::isatty(STDOUT_FILENO) == 1; }
    void FlushEachLine() override { flushEach_ = true; }
    void Progress(const std::string &text) override
    {
        // Back to the start of the line, the text, the rest of the line cleared.
        Write(stderr, "\r" + text + "\x1b[K");
        shown_ = true;
    }
    void EndProgress() override
    {
        if (shown_)
            Write(stderr, "\r\x1b[K");
        shown_ = false;
    }

private:
    static bool ColourTerminal() noexcept
    {
        const char *term = std::getenv("TERM");
        return ::isatty(STDOUT_FILENO) == 1 && !(term && std::string_view(term) == "dumb");
    }

    bool Out(const std::string &text)
    {
        if (!outGone_ && Write(stdout, text) && (!flushEach_ || std::fflush(stdout) == 0))
            return true;
        if (!outGone_ && errno == EPIPE) {
            outGone_ = true;
            gInterrupted.store(true);
        }
        return false;
    }

    static bool Write(std::FILE *stream, const std::string &text)
    {
        errno = 0;
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::ferror(stream) == 0;
    }

    bool progress_;
    bool colour_;
    bool outGone_ = false;
    bool shown_ = false;
    bool flushEach_ = false;
};

} // namespace

int main(int argc, char *argv[])
{
    try {
        TakeStopSignals();
        // The paths exactly as given, byte for byte, before anything reads them.
        std::vector<std::u16string> arguments;
        for (int i = 1; i < argc; ++i)
            arguments.push_back(velmora::platform::FromFileSystemPath(argv[i]));
        // The system's error texts in the user's language; numbers always
        // written as programs read them (JSON has no decimal comma).
        std::setlocale(LC_ALL, "");
        std::setlocale(LC_NUMERIC, "C");

        // A write to a pipe nobody reads fails with EPIPE instead.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, nullptr);

        StandardStreams output;
        using velmora::cli::BuiltInCatalogue;
        const velmora::cli::MoCatalogue texts(
            BuiltInCatalogue(velmora::LanguageFor(velmora::LanguagesOfEnvironment())));
        const velmora::cli::MoCatalogue english(BuiltInCatalogue("en"));
        return velmora::cli::RunCommandLine(arguments, output, texts, gInterrupted, u"" VELMORA_VERSION, &english);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velmora-cli: %s\n", e.what());
        return velmora::cli::kExitFailed;
    }
}
