#ifndef LM_VRML_SYSTEM_DOCURL_H
#define LM_VRML_SYSTEM_DOCURL_H

#include <cstddef>
#include <string>

// URL rules shared by Doc and Doc2; not for use outside this folder.
namespace docurl {

// Size of the static answer buffers (including the NUL).
constexpr size_t kAnswerSize = 1024;

// Length of the scheme's letters when u starts with letters and a ':' (a
// string whose second and third characters are ":/" is a drive path and has
// no scheme); 0 otherwise. The ':' is not counted.
size_t schemeLetters(const char* u);

// u resolved against an optional directory prefix (null: no base). '\\'
// becomes '/'; u counts as absolute when, after its scheme, it starts with
// '/' or has ':' as its second character; a leading "./" of a longer u goes.
std::string resolve(const char* u, const char* prefix);

// The URL up to and including its last '/'; "" without one or without a URL.
std::string directoryOf(const char* url);

// The scheme in lower case: "file" without a URL, for a drive path, without a
// scheme, or with more letters than kSchemeLimit + 1; a scheme of exactly
// kSchemeLimit + 1 letters is cut to kSchemeLimit.
constexpr size_t kSchemeLimit = 11;
std::string schemeOf(const char* url);

// The local file of a document, or false. For "http" the first call
// downloads through activeSystem and stores the answer (empty: failed, not
// retried) in *tempName, which the document owns (new[]).
bool localName(const char* url, char** tempName, std::string* name);

// A new[] copy of url resolved against the directory of baseUrl (when
// hasBase), or null for a null url.
char* resolvedCopy(const char* url, bool hasBase, const char* baseUrl);

// localName into a caller's buffer, emptied first; a name that does not fit
// in size - 1 characters counts as none.
bool localNameInto(const char* url, char** tempName, char* buffer, int size);

// Removes a downloaded copy and frees its name.
void dropLocalCopy(char** tempName);

// The scheme in a buffer of kSchemeLimit + 1.
const char* schemeInto(char* buffer, const char* url);

// Copies text into an answer buffer of kAnswerSize, cut to fit.
const char* answer(char* buffer, const std::string& text);

}  // namespace docurl

#endif
