// String library: stateless free functions on std::string.
//
// Positions inside a string are 0-based (int), and a search that finds
// nothing answers -1. Text-to-number conversions check nothing and never
// fail: validate first with the predicates (checkuint, checkint, checkhex,
// checkhexintel, checkbin). Where the 32-bit width of the original platform
// shows in a result, the value is computed in 32 bits (see README).
#ifndef TRELLEX_UTIL_STRINGPP_H
#define TRELLEX_UTIL_STRINGPP_H

#include <string>

// ---- Numbers to text -------------------------------------------------------

std::string unslong2S(unsigned long n);   // decimal of the low 32 bits
std::string long2S(long n);               // decimal of the signed 32-bit value
std::string unslongbyS(unsigned long n);  // base 8 written with letters A..H
std::string bin8toS(int n);               // bits 7..0 as '0'/'1'
std::string hex1toS(int n);               // bits 3..0, lower case
std::string hex2toS(int n);
std::string hex4toS(int n);
std::string hex8toS(long n);
std::string dtoS(double x, int n);  // fixed point, n fraction digits
std::string ctoS(char c);
char* Stoa(const std::string& s);  // new[] copy plus NUL; caller delete[]s

// ---- Text to numbers (no checks, never fail) -------------------------------

int Stoi(std::string s);
long Stol(std::string s);        // wraps modulo 2^32
long long Stoll(std::string s);  // wraps modulo 2^64
double Stod(std::string s, char sep);
unsigned long Stouhex(const std::string& s);  // unsigned 32-bit
long Stoshex(const std::string& s);           // signed 32-bit
long Stoloruhex(const std::string& marker, const std::string& s);
int Stohex(const std::string& s, const std::string& marker);
unsigned long Stoubin(const std::string& s);  // unsigned 32-bit
long Stosbin(const std::string& s);           // signed 32-bit, first char is the sign bit

// ---- Character classes and predicates --------------------------------------

bool est_lc(char c);  // word character
bool check_ISO_8859_1_alphabetical_letter(char c);
bool checkuint(const std::string& s);
bool checkint(const std::string& s);
bool beginbynumber(const std::string& s);
bool checkdouble(const std::string& s);
bool checkhex(const std::string& s);
bool checkhexintel(const std::string& s);
bool checkbin(const std::string& s);
bool checkvarname(const std::string& s);
bool checkvarname_with_pre_underscore(const std::string& s);

// ---- Case --------------------------------------------------------------------

std::string downcase(std::string s);
std::string upcase(std::string s);
std::string upcase_accent(std::string s);

// ---- Slices and searches ----------------------------------------------------

std::string my_before(std::string s, int n);
std::string my_after(const std::string& s, int n);
std::string my_at(const std::string& s, int from, int to);  // [from, to)
std::string bdelete(const std::string& s);
int find(std::string s, std::string t);
bool contains(std::string s, std::string t);
int char_occurences(const std::string& s, char c);
bool contains_token(std::string s, std::string t);

// ---- Substitutions and blanks -----------------------------------------------

std::string substitute_char(const std::string& s, char c, char d);
std::string substitute_char(const std::string& s, char c, const std::string& t);
std::string substitute_string(const std::string& s, const std::string& p, const std::string& r);
std::string substitute_token(const std::string& s, const std::string& t, const std::string& r);
std::string latex_String_filter(const std::string& s);
std::string cancel_begin_end_spaces(const std::string& s);
std::string clever_substitute_space(const std::string& s, char c);

// ---- Records and tokens (the rest goes to the out-parameter) ----------------

std::string next_record(const std::string& s, char sep, std::string& rest);
std::string next_record(const std::string& s, const char* seps, std::string& rest, char& found);
std::string last_record(const std::string& s, char sep, std::string& rest);
std::string next_Stringtoken(std::string s, char sep, std::string* rest);

// ---- File names and directories ('/' separates components) ----------------

// The name without its last extension; a dot that starts the name, follows
// another dot or comes before a backslash starts no extension.
std::string supress_filename_extension(const std::string& name);
// The working directory with every '\' written '/'; empty when it cannot be read.
std::string my_current_directory();
// path written relative to base (the working directory when base is empty);
// traces its walk on standard error.
std::string relative_directory_path(const std::string& path, const std::string& base);

#endif
