# Writes OUTPUT, a C++ source holding each compiled catalogue of CATALOGUES
# ("language=path" pairs) as bytes, and BuiltInCatalogue() to find them.
# Run with cmake -P at build time, after msgfmt.
set(table "")
set(lookup "")
foreach(pair IN LISTS CATALOGUES)
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 language)
    list(GET parts 1 path)
    file(READ "${path}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
    string(APPEND table "const unsigned char kCatalogue_${language}[] = {\n    ${bytes}\n};\n\n")
    string(APPEND lookup "    if (language == \"${language}\")\n        return {reinterpret_cast<const char *>(kCatalogue_${language}), sizeof kCatalogue_${language}};\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from the translations at build time; not to be edited.
#include \"app/cli/BuiltInCatalogues.h\"

namespace velmora::cli {

namespace {

${table}} // namespace

std::string_view BuiltInCatalogue(std::string_view language) noexcept
{
${lookup}    return {};
}

} // namespace velmora::cli
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
