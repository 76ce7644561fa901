/*
 * Turns the argument list into a filled CliOptions or the first UsageError met; it prints nothing
 * and opens no file. ParseCommandLine walks the arguments once from left to right, and an option
 * that takes a value may move the walk on by one through ValueOf. Small converters read seconds,
 * run ids and conflict choices, and answer nothing for text they refuse, which the walk turns into
 * an error. Combinations of options are judged after the walk, so their order on the command line
 * does not matter there. The list must come without the program's name, which would be taken for a
 * path.
 */
#include "CliOptions.h"

namespace velmora::cli {

namespace {

// The result of a failed parse: no options, only the error. `argument` is the option to blame;
// `value` is the text it was given or, for two options that clash, the other one.
Parsed Wrong(UsageError::Kind kind, std::u16string argument = {}, std::u16string value = {})
{
    return Parsed{std::nullopt, UsageError{kind, std::move(argument), std::move(value)}};
}

// `argument` is the option `name`, alone or as "name=VALUE".
bool IsOption(std::u16string_view argument, std::u16string_view name)
{
    // The character after the name must be "=", so "--settled" is not taken for "--settle"; the
    // size test keeps that index inside the text.
    return argument == name || (argument.starts_with(name) && argument.size() > name.size()
                                && argument[name.size()] == u'=');
}

// The value of the option at `at`: after its "=", or the next argument
// (taken); nothing when there is none.
std::optional<std::u16string> ValueOf(std::u16string_view name, const std::vector<std::u16string> &arguments,
                                      std::size_t &at)
{
    const std::u16string &argument = arguments[at];
    // Relies on IsOption having matched: a longer argument then has "=" right after the name.
    // "--settle=5" is cut at 8 + 1 and gives "5"; "--settle=" gives an empty text, not nothing, so
    // callers that need more must test for it.
    if (argument.size() > name.size())
        return argument.substr(name.size() + 1);
    if (at + 1 >= arguments.size())
        return std::nullopt;
    // Moves the caller's loop index onto the value, so that the loop does not read it again as an
    // option or path. The value is taken whatever it looks like: "--exclude --json" excludes
    // "--json".
    return arguments[++at];
}

// A settle time: whole or decimal seconds, "0" to "3600".
std::optional<double> SecondsNamed(std::u16string_view value)
{
    if (value.empty() || value.size() > 12)
        return std::nullopt;
    double seconds = 0;
    double scale = 0;  // 0 before the point, then 0.1, 0.01, ...
    for (const char16_t c : value) {
        // A second point finds `scale` already set and falls through to the refusal, as do signs,
        // exponents and spaces; the result is therefore never negative.
        if (c == u'.' && scale == 0) {
            scale = 0.1;
        } else if (c >= u'0' && c <= u'9') {
            const int digit = c - u'0';
            if (scale == 0) {
                seconds = seconds * 10 + digit;
            } else {
                // "2.25" goes 2, then 2 + 2 * 0.1, then 2.2 + 5 * 0.01.
                seconds += digit * scale;
                scale /= 10;
            }
        } else {
            return std::nullopt;
        }
    }
    // A lone point passes the loop without any digit, so it is refused here; "5." and ".5" are
    // accepted. 3600 itself is still in range.
    if (value == u"." || seconds > 3600)
        return std::nullopt;
    return seconds;
}

std::optional<TwinChoice> TwinChoiceNamed(std::u16string_view value)
{
    if (value == u"skip")
        return TwinChoice::Skip;
    if (value == u"keep-both")
        return TwinChoice::KeepBoth;
    return std::nullopt;
}

// A run's id: a positive decimal number, nothing else.
std::optional<std::uint64_t> RunIdNamed(std::u16string_view value)
{
    // Eighteen digits at most stay below 10^18, which fits 64 bits, so the sum below cannot
    // overflow.
    if (value.empty() || value.size() > 18)
        return std::nullopt;
    std::uint64_t id = 0;
    for (const char16_t c : value) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        id = id * 10 + static_cast<std::uint64_t>(c - u'0');
    }
    // Zero is refused however many digits spell it; leading zeros are otherwise harmless, "007"
    // being 7.
    return id > 0 ? std::optional<std::uint64_t>(id) : std::nullopt;
}

} // namespace

Parsed ParseCommandLine(const std::vector<std::u16string> &arguments)
{
    CliOptions options;
    bool optionsEnded = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::u16string &argument = arguments[at];
        // The size test comes before the look at the first character, which an empty argument
        // lacks, and also makes argument[1] valid further down. Once "--" was seen, even "--json"
        // or a second "--" is a path.
        if (optionsEnded || argument.size() < 2 || argument[0] != u'-') {
            // "-" alone is a name like any other.
            options.paths.push_back(argument);
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"--recursive") {
            options.recursive = true;
        } else if (argument == u"--dry-run") {
            options.dryRun = true;
        } else if (argument == u"--json") {
            options.json = true;
        } else if (argument == u"--null") {
            options.nullSeparated = true;
        } else if (argument == u"--print0") {
            options.print0 = true;
        } else if (IsOption(argument, u"--files-from")) {
            options.filesFrom = ValueOf(u"--files-from", arguments, at);
            if (!options.filesFrom || options.filesFrom->empty())
                return Wrong(UsageError::Kind::BadValue, u"--files-from");
        } else if (IsOption(argument, u"--exclude")) {
            std::optional<std::u16string> pattern = ValueOf(u"--exclude", arguments, at);
            if (!pattern || pattern->empty())
                return Wrong(UsageError::Kind::BadValue, u"--exclude");
            // Patterns add up over repeated options, in the order given; for options with a single
            // value the last one wins.
            options.exclude.push_back(std::move(*pattern));
        } else if (argument == u"--quiet") {
            ++options.quiet;
        } else if (argument == u"--verbose") {
            options.verbose = true;
        } else if (argument == u"--explain") {
            options.explain = true;
        } else if (argument == u"--help") {
            options.help = true;
        } else if (argument == u"--version") {
            options.version = true;
        } else if (argument == u"--undo" || argument == u"--finish") {
            (argument == u"--undo" ? options.undo : options.finish) = true;
        } else if (argument.starts_with(u"--undo=") || argument.starts_with(u"--finish=")) {
            const std::size_t equals = argument.find(u'=');
            const std::u16string name = argument.substr(0, equals);
            (name == u"--undo" ? options.undo : options.finish) = true;
            // An id is read only when attached: "--undo=12" gives 12, while "--undo 12" leaves
            // "12" as a path, which the checks after the loop refuse.
            options.runId = RunIdNamed(std::u16string_view(argument).substr(equals + 1));
            if (!options.runId)
                return Wrong(UsageError::Kind::BadValue, name, argument.substr(equals + 1));
        } else if (argument == u"--zip") {
            options.zip = true;
        } else if (argument == u"--extract" || argument.starts_with(u"--extract=")) {
            options.zip = true;
            options.extract = true;
            // "--extract" is 9 characters, so anything longer has "=" at index 9 and its folder
            // from index 10. A folder given as a separate argument would be a path instead.
            if (argument.size() > 9) {
                options.extractTo = argument.substr(10);
                if (options.extractTo.empty())
                    return Wrong(UsageError::Kind::BadValue, u"--extract");
            }
        } else if (argument == u"--drop-mac-metadata") {
            options.dropMacMetadata = true;
        } else if (argument == u"--list-runs") {
            options.listRuns = true;
        } else if (argument == u"--watch") {
            options.watch = true;
            // Set here too, so the --zip check below looks at `watch` first to name the option the
            // user really typed.
            options.recursive = true;
        } else if (IsOption(argument, u"--settle")) {
            const std::optional<std::u16string> value = ValueOf(u"--settle", arguments, at);
            if (!value)
                return Wrong(UsageError::Kind::BadValue, u"--settle");
            const std::optional<double> seconds = SecondsNamed(*value);
            if (!seconds)
                return Wrong(UsageError::Kind::BadValue, u"--settle", *value);
            options.settleSeconds = *seconds;
        } else if (argument == u"--fix-mojibake") {
            options.decoding.fixMojibake = true;
        } else if (argument == u"--keep-cjk-compat") {
            options.decoding.keepCjkCompat = true;
        } else if (IsOption(argument, u"--encoding")) {
            const std::optional<std::u16string> given = ValueOf(u"--encoding", arguments, at);
            if (!given)
                return Wrong(UsageError::Kind::BadValue, u"--encoding");
            const std::u16string &value = *given;
            if (value == u"auto") {
                // "auto" is matched before the encoding names and leaves `encoding` untouched.
                options.decoding.mode = NameDecoding::Mode::Auto;
            } else if (const std::optional<platform::LegacyEncoding> named = platform::EncodingNamed(value);
                       named && *named != platform::LegacyEncoding::Cp437) {
                options.decoding.mode = NameDecoding::Mode::One;
                options.decoding.encoding = *named;
            } else {
                return Wrong(UsageError::Kind::BadValue, u"--encoding", value);
            }
        } else if (IsOption(argument, u"--on-conflict")) {
            const std::optional<std::u16string> value = ValueOf(u"--on-conflict", arguments, at);
            if (!value)
                return Wrong(UsageError::Kind::BadValue, u"--on-conflict");
            const std::optional<TwinChoice> choice = TwinChoiceNamed(*value);
            if (!choice)
                return Wrong(UsageError::Kind::BadValue, u"--on-conflict", *value);
            options.onConflict = *choice;
        } else if (argument[1] == u'-') {
            // Options without a value are compared whole, so "--json=1" also ends here.
            return Wrong(UsageError::Kind::UnknownOption, argument);
        } else {
            // Letters can be joined: "-rn" is recursive and dry run, "-qq" counts two. None takes
            // a value, and an unknown one is reported alone, "-rx" as "-x".
            for (std::size_t i = 1; i < argument.size(); ++i) {
                if (argument[i] == u'r')
                    options.recursive = true;
                else if (argument[i] == u'n')
                    options.dryRun = true;
                else if (argument[i] == u'0')
                    options.nullSeparated = true;
                else if (argument[i] == u'q')
                    ++options.quiet;
                else if (argument[i] == u'v')
                    options.verbose = true;
                else
                    return Wrong(UsageError::Kind::UnknownOption, u"-" + std::u16string(1, argument[i]));
            }
        }
    }
    // A list of names from --files-from stands in for paths, even if it should turn out empty
    // later.
    if (!options.help && !options.version && !options.undo && !options.finish && !options.listRuns
        && options.paths.empty()
        && !options.filesFrom)
        return Wrong(UsageError::Kind::NoPath);
    // The objects and the bare paths would share one stream.
    if (options.print0 && options.json)
        return Wrong(UsageError::Kind::BadValue, u"--print0", u"--json");
    // These work from kept runs, so anything that names new entries is refused beside them.
    if ((options.undo || options.finish || options.listRuns)
        && (!options.paths.empty() || options.filesFrom || options.dryRun))
        return Wrong(UsageError::Kind::RecoverWithPath);
    // An archive's names are repaired inside it: it is neither walked nor watched.
    if (options.zip && (options.recursive || options.watch || options.print0))
        return Wrong(UsageError::Kind::BadValue, u"--zip", options.watch ? u"--watch" : options.print0 ? u"--print0" : u"--recursive");
    // A watch renames as names settle: a dry run or a list of names read
    // once has nothing to keep watching.
    if (options.watch && (options.dryRun || options.print0))
        return Wrong(UsageError::Kind::BadValue, u"--watch", options.dryRun ? u"--dry-run" : u"--print0");
    return Parsed{std::move(options), std::nullopt};
}

} // namespace velmora::cli
