// List and set templates over std::list and std::set.
//
// List positions are 1-based; 0 means "absent". A position outside
// 1..size names no element: reading it gives a default-constructed value,
// removing or replacing at it changes nothing. Converted arrays are new[]
// arrays owned by the caller (delete[]); an empty list or set gives a null
// pointer, except through the const-list overload, which always allocates.
#ifndef TRELLEX_UTIL_LIST_TEMPLATES_H
#define TRELLEX_UTIL_LIST_TEMPLATES_H

#include <list>
#include <ostream>
#include <set>

// Printers are declared first so that nested containers (a list of sets, a
// list of lists) find each other from inside the template bodies.
template <class T>
std::ostream& operator<<(std::ostream& os, std::list<T>& l);
template <class T>
std::ostream& operator<<(std::ostream& os, const std::list<T>& l);
template <class T>
std::ostream& operator<<(std::ostream& os, const std::set<T>& s);

// ---- Search ------------------------------------------------------------------

template <class T>
int item_where(std::list<T>& l, const T& x)
{
  int position = 1;
  for (typename std::list<T>::const_iterator it = l.begin(); it != l.end(); ++it, ++position)
    if (*it == x) return position;
  return 0;
}

template <class T>
bool item_in(std::list<T>& l, const T& x)
{
  for (typename std::list<T>::const_iterator it = l.begin(); it != l.end(); ++it)
    if (*it == x) return true;
  return false;
}

// Compares element by element with ==, so an element type whose equality is
// coarser than its ordering is still matched by equality.
template <class T>
int item_in(std::set<T>& s, const T& x)
{
  for (typename std::set<T>::const_iterator it = s.begin(); it != s.end(); ++it)
    if (*it == x) return 1;
  return 0;
}

// ---- Access by list position -------------------------------------------------

namespace trellex_detail {
// Iterator at 1-based position n, or end() when n names no element.
template <class L>
typename L::iterator list_at(L& l, int n)
{
  typename L::iterator it = l.begin();
  if (n < 1) return l.end();
  for (int k = 1; k < n && it != l.end(); ++k) ++it;
  return it;
}
}  // namespace trellex_detail

template <class T>
T read_number(std::list<T>& l, int n)
{
  typename std::list<T>::iterator it = trellex_detail::list_at(l, n);
  if (it == l.end()) return T();
  return *it;
}

template <class T>
void sup_number(std::list<T>& l, int n)
{
  typename std::list<T>::iterator it = trellex_detail::list_at(l, n);
  if (it != l.end()) l.erase(it);
}

template <class T>
void replace_number(std::list<T>& l, int n, const T& x)
{
  typename std::list<T>::iterator it = trellex_detail::list_at(l, n);
  if (it != l.end()) *it = x;
}

// ---- Converted arrays ----------------------------------------------------------

template <class T>
T* array_convert(std::list<T>& l)
{
  if (l.empty()) return nullptr;
  T* array = new T[l.size()];
  T* slot = array;
  for (typename std::list<T>::const_iterator it = l.begin(); it != l.end(); ++it) *slot++ = *it;
  return array;
}

// Always allocates, also for an empty list: callers release it unconditionally.
template <class T>
T* array_convert(const std::list<T>& l)
{
  T* array = new T[l.size()];
  T* slot = array;
  for (typename std::list<T>::const_iterator it = l.begin(); it != l.end(); ++it) *slot++ = *it;
  return array;
}

template <class T>
T* array_convert(const std::set<T>& s)
{
  if (s.empty()) return nullptr;
  T* array = new T[s.size()];
  T* slot = array;
  for (typename std::set<T>::const_iterator it = s.begin(); it != s.end(); ++it) *slot++ = *it;
  return array;
}

// ---- Head and tail ---------------------------------------------------------------

// The list must not be empty; an empty one gives a default-constructed T.
template <class T>
T car(const std::list<T>& l)
{
  if (l.empty()) return T();
  return l.front();
}

template <class T>
std::list<T> cdr(const std::list<T>& l)
{
  std::list<T> tail(l);
  if (!tail.empty()) tail.pop_front();
  return tail;
}

// ---- Set algebra -------------------------------------------------------------------

// A minus B.
template <class T>
std::set<T> priv(const std::set<T>& a, const std::set<T>& b)
{
  std::set<T> result;
  for (typename std::set<T>::const_iterator it = a.begin(); it != a.end(); ++it)
    if (b.find(*it) == b.end()) result.insert(*it);
  return result;
}

template <class T>
std::set<T> set_inter(const std::set<T>& a, const std::set<T>& b)
{
  std::set<T> result;
  for (typename std::set<T>::const_iterator it = a.begin(); it != a.end(); ++it)
    if (b.find(*it) != b.end()) result.insert(*it);
  return result;
}

template <class T>
std::set<T> set_union(const std::set<T>& a, const std::set<T>& b)
{
  std::set<T> result(a);
  for (typename std::set<T>::const_iterator it = b.begin(); it != b.end(); ++it) result.insert(*it);
  return result;
}

// ---- Printers ------------------------------------------------------------------------

// List notation "(a, b)"; flushed after every element so that a partial
// listing is visible when a later element's printer ends the program.
template <class It>
std::ostream& print_list_notation(std::ostream& os, It first, It last)
{
  os << "(";
  for (It it = first; it != last; ++it) {
    if (it != first) os << ", ";
    os << *it;
    os.flush();
  }
  os << ")";
  os.flush();
  return os;
}

template <class T>
std::ostream& operator<<(std::ostream& os, std::list<T>& l)
{
  return print_list_notation(os, l.begin(), l.end());
}

template <class T>
std::ostream& operator<<(std::ostream& os, const std::list<T>& l)
{
  return print_list_notation(os, l.begin(), l.end());
}

// Set notation "{a,b}"; not flushed.
template <class T>
std::ostream& operator<<(std::ostream& os, const std::set<T>& s)
{
  os << "{";
  for (typename std::set<T>::const_iterator it = s.begin(); it != s.end(); ++it) {
    if (it != s.begin()) os << ",";
    os << *it;
  }
  os << "}";
  return os;
}

#endif
