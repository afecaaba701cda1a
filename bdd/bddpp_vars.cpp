// The manager itself: construction, copy of the variables, destruction;
// variable creation, renaming and the lookups between ids, indexes and names.
#include <utility>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/bddpp_computed.h"
#include "bdd/bddpp_partition.h"
#include "bdd/bddpp_support_store.h"
#include "bdd/bddpp_unique_table.h"
#include "util/diagnostics.h"

namespace {

// Moves the first old_capacity elements into a fresh array of new_capacity and deletes the old
// one, so the caller must store the result. Slots past old_capacity are as new T[] leaves them:
// empty for std::string, unset for the pointer and integer arrays.
template <class T>
T* grown_copy(T* old, int old_capacity, int new_capacity)
{
  T* fresh = new T[new_capacity];
  for (int i = 0; i < old_capacity; ++i) fresh[i] = std::move(old[i]);
  delete[] old;
  return fresh;
}

}  // namespace

std::string Bdd_version()
{
  return "4.0b";
}

std::string bddpp_manager::Bdd_version()
{
  return ::Bdd_version();
}

// Sums the reserved capacity() of the first n strings, not their size(), so a string holding "ab"
// may count more than 2; the string objects themselves are not counted, and n of 0 gives 0.
unsigned long String_table_memory_size(std::string* names, int n)
{
  unsigned long total = 0;
  for (int i = 0; i < n; ++i) total += names[i].capacity();
  return total;
}

// Starts with room for 16 variables. The constant node takes global id 1 and variable id -1, the
// id Name_var_by_bdd reads as a constant, which is why next_global_id starts at 2 for the first
// variable node.
bddpp_manager::bddpp_manager()
    : var_number(0),
      var_capacity(16),
      next_global_id(2),
      var_names(new std::string[16]),
      var_nodes(new bdd_node*[16]),
      index_of_id(new std::int32_t[16]),
      id_of_index(new std::int32_t[16]),
      assoc_nodes(new bdd_node*[16]),
      node_map(new bdd_node_map()),
      id_of_name(),
      node_one(nullptr),
      computed(new bddpp_computed()),
      supports(new bddpp_support_store()),
      cube_memo(new bddpp_cube_memo())
{
  // Made in the body, once node_map and the other members exist, because a new node enters itself
  // through this manager.
  node_one = new bdd_node(this, 1, -1, 1, 1, nullptr, nullptr);
}

// Copies the variables of other, not its functions: the names, order arrays, name map,
// names_changed and the computed table's switch come over, while each variable gets a fresh node
// in this manager. assoc_nodes is reset to those nodes rather than copied.
bddpp_manager::bddpp_manager(bddpp_manager* other)
    : var_number(other->var_number),
      var_capacity(other->var_capacity),
      next_global_id(2),
      var_names(new std::string[other->var_capacity]),
      var_nodes(new bdd_node*[other->var_capacity]),
      index_of_id(new std::int32_t[other->var_capacity]),
      id_of_index(new std::int32_t[other->var_capacity]),
      assoc_nodes(new bdd_node*[other->var_capacity]),
      node_map(new bdd_node_map()),
      id_of_name(other->id_of_name),
      node_one(nullptr),
      computed(new bddpp_computed()),
      supports(new bddpp_support_store()),
      cube_memo(new bddpp_cube_memo()),
      names_changed(other->names_changed)
{
  computed->enabled = other->computed->enabled;
  node_one = new bdd_node(this, 1, -1, 1, 1, nullptr, nullptr);
  // the order arrays first: the variable nodes enter the table by id only,
  // but keep the copy consistent at every step
  for (int i = 0; i < var_number; ++i) {
    index_of_id[i] = other->index_of_id[i];
    id_of_index[i] = other->id_of_index[i];
  }
  for (int i = 0; i < var_number; ++i) {
    var_names[i] = other->var_names[i];
    // With 3 variables the nodes take global ids 2, 3 and 4, next_global_id ends at 5, and each
    // node has the constant node as both children.
    var_nodes[i] = new bdd_node(this, next_global_id, i, 1, -1, node_one, node_one);
    ++next_global_id;
    assoc_nodes[i] = var_nodes[i];
  }
}

bddpp_manager::~bddpp_manager()
{
  // a partition that outlives its manager must not unregister from it
  for (bdd_partition* p : partitions) p->m = nullptr;
  delete[] var_names;
  delete[] var_nodes;
  delete[] index_of_id;
  delete[] id_of_index;
  delete[] assoc_nodes;
  if (node_map != nullptr) {
    // Every node held by the table is gathered into a plain vector before any is deleted, so the
    // deletes no longer depend on walking the table.
    std::vector<bdd_node*> nodes;
    nodes.reserve(node_map->size());
    for (auto& e : *node_map)
      if (e.second != nullptr) nodes.push_back(e.second);
    // the nodes' destructors would erase their keys one by one; the whole
    // table goes anyway
    bdd_node_map* table = node_map;
    node_map = nullptr;
    for (bdd_node* n : nodes) delete n;
    delete table;
  }
  // Deleted only after the table's nodes, since every variable node has it as both children.
  delete node_one;
  delete computed;
  delete cube_memo;
  delete supports;
}

void bddpp_manager::Computed_clear()
{
  if (computed != nullptr) computed->clear();
}

// ---------------------------------------------------------------------------
// variable creation

void bddpp_manager::grow_variable_arrays()
{
  // All five per-variable arrays double together once var_number has reached var_capacity, so
  // index var_number is writable afterwards; with capacity 16 and 16 variables they grow to 32.
  // id_of_name is a map and needs no growth.
  if (var_number < var_capacity) return;
  const int old_capacity = var_capacity;
  const int new_capacity = var_capacity * 2;
  var_names = grown_copy(var_names, old_capacity, new_capacity);
  var_nodes = grown_copy(var_nodes, old_capacity, new_capacity);
  index_of_id = grown_copy(index_of_id, old_capacity, new_capacity);
  id_of_index = grown_copy(id_of_index, old_capacity, new_capacity);
  assoc_nodes = grown_copy(assoc_nodes, old_capacity, new_capacity);
  var_capacity = new_capacity;
}

// Sets the name, the name-map entry and the variable node of id var_number;
// the order entries and the count are the caller's.
bdd_node* bddpp_manager::new_variable_node(const std::string& name)
{
  const int id = var_number;
  var_names[id] = name;
  id_of_name[name] = id;
  // index_of_id must be readable before the node exists (the table key
  // reads only the id, but var_index() of the new node must not see garbage)
  index_of_id[id] = id;
  // The variable node takes the next global id and has the constant node as both children.
  var_nodes[id] = new bdd_node(this, next_global_id, id, 1, -1, node_one, node_one);
  ++next_global_id;
  return var_nodes[id];
}

// Renames write only var_names, so after one a name can be printed by a variable while id_of_name
// has no entry for it; the callers' map lookup misses that case and this scan of every name
// catches it. Before any rename the scan is skipped and false comes back.
bool bddpp_manager::printed_elsewhere(const char* where, const std::string& name)
{
  if (!names_changed) return false;
  for (int i = 0; i < var_number; ++i) {
    if (var_names[i] == name) {
      diag_stream() << "in bdd_manager::" << where << "(): "
                    << "WARNING " << name << " ALREADY DEFINED !" << std::endl;
      diag_line("variable creation aborted ...");
      return true;
    }
  }
  return false;
}

// Appends a variable at the bottom of the order, its id and index both the old var_number. A name
// already in id_of_name returns that variable's node instead of a new one; null comes back when a
// renamed variable already prints the name.
bdd_node* bddpp_manager::New_node_var_last(const std::string& name)
{
  grow_variable_arrays();
  auto it = id_of_name.find(name);
  if (it != id_of_name.end()) return var_nodes[it->second];
  // a second variable printing the same name could not be told apart
  if (printed_elsewhere("New_node_var_last", name)) return nullptr;
  const int id = var_number;
  bdd_node* n = new_variable_node(name);
  index_of_id[id] = id;
  id_of_index[id] = id;
  assoc_nodes[id] = n;
  var_number = id + 1;
  return n;
}

// Inserts a variable at position index and moves every variable from index to the end down one
// place; index must be an existing position, and appending goes through New_node_var_last.
bdd_node* bddpp_manager::New_node_var_before(long index, const std::string& name)
{
  if (index < 0 || index >= var_number) {
    diag_line("Error in new_node_var_before(): abnormal index ...");
    return nullptr;
  }
  grow_variable_arrays();
  auto it = id_of_name.find(name);
  if (it != id_of_name.end()) return var_nodes[it->second];
  if (printed_elsewhere("New_node_var_before", name)) return nullptr;
  const int N = var_number;
  bdd_node* n = new_variable_node(name);
  // index_of_id is shifted first, while id_of_index still holds the old order. With order [0,1,2]
  // and index 1, ids 1 and 2 get indexes 2 and 3, the new id 3 gets index 1, and id_of_index
  // becomes [0,3,1,2].
  for (long k = index; k < N; ++k) index_of_id[id_of_index[k]] += 1;
  index_of_id[N] = static_cast<std::int32_t>(index);
  for (long k = N; k > index; --k) id_of_index[k] = id_of_index[k - 1];
  id_of_index[index] = N;
  assoc_nodes[N] = n;
  var_number = N + 1;
  // cached results stay valid functions, but results must follow the order
  Computed_clear();
  return n;
}

bdd_node* bddpp_manager::New_node_var_after(long index, const std::string& name)
{
  // index names the variable to follow: the last index appends, a smaller one inserts before index
  // + 1, so -1 puts the new variable at the top, or appends when there are none; an index at or
  // past var_number gets null.
  if (index + 1 == var_number) return New_node_var_last(name);
  if (index < var_number) return New_node_var_before(index + 1, name);
  diag_line("Error in new_node_var_after(): abnormal id ...");
  return nullptr;
}

bdd bddpp_manager::New_var_last(const std::string& name)
{
  // Wraps the node with link 1, the link Bdd_one also uses; a refused creation gives a bdd around
  // a null node.
  return bdd(this, 1, New_node_var_last(name));
}

bdd bddpp_manager::New_var_before(long index, const std::string& name)
{
  return bdd(this, 1, New_node_var_before(index, name));
}

bdd bddpp_manager::New_var_after(long index, const std::string& name)
{
  return bdd(this, 1, New_node_var_after(index, name));
}

bdd bddpp_manager::New_var_before(bdd v, const std::string& name)
{
  // A bdd of another manager or without node has index -3, which New_node_var_before rejects as
  // out of range; New_var_after turns it into -2, rejected the same way.
  return New_var_before(Index_var_by_bdd(v), name);
}

bdd bddpp_manager::New_var_after(bdd v, const std::string& name)
{
  return New_var_after(Index_var_by_bdd(v), name);
}

// ---------------------------------------------------------------------------
// renaming

void bddpp_manager::Rename_var(const std::string& new_name, const std::string& old_name)
{
  // Refuses when any variable already has new_name, old_name equal to new_name included, then
  // renames the first variable named old_name. Only var_names is written, and names_changed turns
  // on the scan in printed_elsewhere.
  for (int i = 0; i < var_number; ++i) {
    if (var_names[i] == new_name) {
      diag_stream() << "in bdd_manager::Rename_var(): "
                    << "WARNING " << new_name << " ALREADY DEFINED !" << std::endl;
      diag_line("renaming process aborted ...");
      return;
    }
  }
  for (int i = 0; i < var_number; ++i) {
    if (var_names[i] == old_name) {
      var_names[i] = new_name;
      names_changed = true;
      return;
    }
  }
  diag_stream() << "in bdd_manager::Rename_var(): "
                << "WARNING " << old_name << " NOT FOUND !" << std::endl;
  diag_line("renaming process aborted ...");
}

void bddpp_manager::No_begin_underscore_name()
{
  // Prefixes v to every name starting with an underscore, so _a becomes v_a; names_changed is set
  // only when a name changes.
  for (int i = 0; i < var_number; ++i) {
    if (!var_names[i].empty() && var_names[i][0] == '_') {
      var_names[i] = "v" + var_names[i];
      names_changed = true;
    }
  }
}

void bddpp_manager::Replace_char_in_all_names(char c1, char c2)
{
  for (int i = 0; i < var_number; ++i) {
    for (char& c : var_names[i]) {
      // With c1 equal to c2 nothing changes and names_changed is left as it was.
      if (c == c1 && c1 != c2) {
        c = c2;
        names_changed = true;
      }
    }
  }
}

void bddpp_manager::Change_name_by_index(long index, const std::string& name)
{
  if (index < 0 || index >= var_number) {
    diag_stream() << "Error in bddpp_manager::Change_name_by_index(): index " << index
                  << " out of range" << std::endl;
    return;
  }
  var_names[id_of_index[index]] = name;
  names_changed = true;
}

void bddpp_manager::Change_name_by_id(long id, const std::string& name)
{
  if (id < 0 || id >= var_number) {
    diag_stream() << "Error in bddpp_manager::Change_name_by_id(): id " << id << " out of range"
                  << std::endl;
    return;
  }
  var_names[id] = name;
  names_changed = true;
}

// ---------------------------------------------------------------------------
// lookups

bdd bddpp_manager::Bdd_var_by_name(const std::string& name)
{
  auto it = id_of_name.find(name);
  if (it == id_of_name.end()) return Bdd_zero();
  return bdd(this, 1, var_nodes[it->second]);
}

bdd bddpp_manager::Bdd_var_by_id(long id)
{
  if (id < 0 || id >= var_number) {
    diag_stream() << "calling bddpp_manager::Bdd_var_by_id() with id= " << id << " :out of range!"
                  << std::endl;
    return Bdd_zero();
  }
  return bdd(this, 1, var_nodes[id]);
}

bdd bddpp_manager::Bdd_var_by_index(long index)
{
  // Index -1 is the constants' place and gives one; any other bad index gives a default bdd, where
  // Bdd_var_by_id gives zero.
  if (index == -1) return Bdd_one();
  if (index < 0 || index >= var_number) {
    diag_stream() << "calling bddpp_manager::Bdd_var_by_index() with index= " << index
                  << " :out of range!" << std::endl;
    return bdd();
  }
  return bdd(this, 1, var_nodes[id_of_index[index]]);
}

long bddpp_manager::Id_var_by_bdd(bdd f)
{
  return Bdd_if_id(f);
}

long bddpp_manager::Index_var_by_bdd(bdd f)
{
  return Bdd_if_index(f);
}

long bddpp_manager::Index_var_by_name(const std::string& name)
{
  auto it = id_of_name.find(name);
  if (it == id_of_name.end()) return -1;
  // The name's id is turned into its current position; an unknown name gives -1.
  return index_of_id[it->second];
}

long bddpp_manager::Id_var_by_name(const std::string& name)
{
  auto it = id_of_name.find(name);
  if (it == id_of_name.end()) return -1;
  return it->second;
}

std::string bddpp_manager::Name_var_by_index(long index)
{
  if (index < 0 || index >= var_number) {
    diag_stream() << "Error in bddpp_manager::Name_var_by_index(): index " << index
                  << " out of range" << std::endl;
    return "?";
  }
  return var_names[id_of_index[index]];
}

std::string bddpp_manager::Name_var_by_id(long id)
{
  if (id < 0 || id >= var_number) {
    diag_stream() << "Error in bddpp_manager::Name_var_by_id(): id " << id << " out of range"
                  << std::endl;
    return "?";
  }
  return var_names[id];
}

std::string bddpp_manager::Name_var_by_bdd(bdd f)
{
  // A variable gives its name, the constant node gives "1" under link 1 and "0" under the other
  // link, a bdd without node gives "?", and anything else, such as a variable node of another
  // manager, is reported and ends in diag_fatal(1).
  const long i = Id_var_by_bdd(f);
  if (i >= 0 && i < var_number) return var_names[i];
  if (f.node_ptr == nullptr) {
    diag_line("Error in bddpp_manager::Name_var_by_bdd(): bdd without node");
    return "?";
  }
  if (f.node_ptr->var_id == -1) return f.link == 1 ? "1" : "0";
  std::ostream& err = diag_stream();
  err << "error in bddpp_manager::Name_var_by_bdd()" << std::endl;
  err << "bdd defined by: " << f << ", is not correct ..." << std::endl;
  err << "(typebdd = " << f.node_ptr->var_id << ")" << std::endl;
  diag_fatal(1);
}

long bddpp_manager::Bdd_if_id(bdd f)
{
  // -3 marks a bdd of another manager or without node; otherwise the node's variable id comes
  // back, -1 for the constant node.
  if (f.manager != this || f.node_ptr == nullptr) {
    diag_line("Error in bddpp_manager::Bdd_if_id(): bad Bdd manager or bdd not initialized!");
    return -3;
  }
  return f.node_ptr->var_id;
}

long bddpp_manager::Bdd_if_index(bdd f)
{
  if (f.manager != this || f.node_ptr == nullptr) {
    diag_line("Error in bddpp_manager::Bdd_if_index(): bad Bdd manager or bdd not initialized!");
    return -3;
  }
  return f.node_ptr->var_index();
}

// ---------------------------------------------------------------------------
// constants

bdd_node* bddpp_manager::Bdd_node_one()
{
  return node_one;
}

bdd bddpp_manager::Bdd_one()
{
  return bdd(this, 1, node_one);
}

bdd bddpp_manager::Bdd_zero()
{
  // Zero is the constant node under link -1, so one and zero share a single node.
  return bdd(this, -1, node_one);
}
