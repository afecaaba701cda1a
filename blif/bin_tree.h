// Cursor-driven binary tree; its one use is the per-state decision tree.
#ifndef TRELLEX_BLIF_BIN_TREE_H
#define TRELLEX_BLIF_BIN_TREE_H

#include <algorithm>
#include <cstddef>
#include <new>
#include <ostream>
#include <vector>

#include "util/diagnostics.h"
#include "util/sanitizer.h"

// Decision trees are made and dropped by the million, one node at a time:
// their nodes are carved from blocks and reused through a free list. Once no
// node of the type is left, every block but the last (the largest) goes
// back, so that the next tree starts without a new allocation. Under
// AddressSanitizer every node is its own allocation, so that misuse is
// still caught.
#ifndef TRELLEX_TREE_NODE_BLOCKS
#define TRELLEX_TREE_NODE_BLOCKS (TRELLEX_ADDRESS_SANITIZER ? 0 : 1)
#endif

template <std::size_t Size>
class BTree_node_blocks {
 public:
  static void* take()
  {
    pool& p = the_pool();
    ++p.live;
    if (p.free_list != nullptr) {
      void* n = p.free_list;
      p.free_list = *static_cast<void**>(n);
      return n;
    }
    if (p.next == p.end) {
      // from 128 nodes up to 65,536 a block: small trees stay small
      const std::size_t count = std::size_t(1) << (7 + std::min<std::size_t>(p.blocks.size(), 9));
      char* block = static_cast<char*>(::operator new(count * slot_size));
      p.blocks.push_back(block);
      p.sizes.push_back(count * slot_size);
      p.next = block;
      p.end = block + count * slot_size;
    }
    void* n = p.next;
    p.next += slot_size;
    return n;
  }

  static void give(void* n)
  {
    pool& p = the_pool();
    *static_cast<void**>(n) = p.free_list;
    p.free_list = n;
    if (--p.live == 0) {
      char* last = p.blocks.back();
      const std::size_t last_size = p.sizes.back();
      p.blocks.pop_back();
      for (char* block : p.blocks) ::operator delete(block);
      p.blocks.assign(1, last);
      p.sizes.assign(1, last_size);
      p.free_list = nullptr;
      p.next = last;
      p.end = last + last_size;
    }
  }

 private:
  static constexpr std::size_t slot_size =
      (Size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
  struct pool {
    std::vector<char*> blocks;
    std::vector<std::size_t> sizes;  // in bytes, by block
    void* free_list = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    std::size_t live = 0;
  };
  // never destroyed: nodes may still be given back while statics are
  static pool& the_pool()
  {
    static pool* p = new pool();
    return *p;
  }
};

template <class T>
class BTree_node {
 public:
  static void* operator new(std::size_t size)
  {
    if (TRELLEX_TREE_NODE_BLOCKS == 0 || size != sizeof(BTree_node)) return ::operator new(size);
    return BTree_node_blocks<sizeof(BTree_node)>::take();
  }
  static void operator delete(void* p, std::size_t size)
  {
    if (p == nullptr) return;
    if (TRELLEX_TREE_NODE_BLOCKS == 0 || size != sizeof(BTree_node)) {
      ::operator delete(p);
      return;
    }
    BTree_node_blocks<sizeof(BTree_node)>::give(p);
  }

  explicit BTree_node(const T& value) : item(), right(nullptr), left(nullptr), father(nullptr)
  {
    item = value;
  }
  ~BTree_node()
  {
    delete right;
    delete left;
  }
  BTree_node(const BTree_node&) = delete;
  BTree_node& operator=(const BTree_node&) = delete;

  void link_right(BTree_node& node)
  {
    if (right != nullptr) {
      diag_stream() << "in BTree_node<T>::link_right():" << std::endl
                    << "   right soon already exist !" << std::endl;
      return;
    }
    if (node.father != nullptr) {
      diag_stream() << "in BTree_node<T>::link_right():" << std::endl
                    << "   futur right soon has already father !" << std::endl;
      return;
    }
    right = &node;
    node.father = this;
  }

  void link_left(BTree_node& node)
  {
    if (left != nullptr) {
      diag_stream() << "in BTree_node<T>::link_left():" << std::endl
                    << "   left soon already exist !" << std::endl;
      return;
    }
    if (node.father != nullptr) {
      diag_stream() << "in BTree_node<T>::link_left():" << std::endl
                    << "   futur left soon has already father !" << std::endl;
      return;
    }
    left = &node;
    node.father = this;
  }

  T item;
  BTree_node* right;   // owned; the tested variable at 1
  BTree_node* left;    // owned; the tested variable at 0
  BTree_node* father;  // not owned
};

template <class T>
class BTree {
 public:
  explicit BTree(const T& item) : current(new BTree_node<T>(item)) {}
  // Takes over a node without father and all the nodes below it, cursor on
  // it: a tree built node by node needs no tree object per node.
  explicit BTree(BTree_node<T>* root) : current(root) {}
  // Deletes the whole tree whatever the cursor position: a node under the
  // cursor that is not the root is still owned by its father.
  ~BTree()
  {
    BTree_node<T>* root = current;
    while (root != nullptr && root->father != nullptr) root = root->father;
    delete root;
  }
  BTree(const BTree&) = delete;
  BTree& operator=(const BTree&) = delete;

  // On success the linked nodes belong to this tree and `other` is left
  // empty, so destroying `other` afterwards frees nothing twice.
  void link_right(BTree& other)
  {
    if (current == nullptr) {
      diag_stream() << "in BTree<T>::link_right(): empty tree !" << std::endl;
      return;
    }
    if (other.current == nullptr) return;
    BTree_node<T>* node = other.current;
    current->link_right(*node);
    if (current->right == node) other.current = nullptr;
  }

  void link_left(BTree& other)
  {
    if (current == nullptr) {
      diag_stream() << "in BTree<T>::link_left(): empty tree !" << std::endl;
      return;
    }
    if (other.current == nullptr) return;
    BTree_node<T>* node = other.current;
    current->link_left(*node);
    if (current->left == node) other.current = nullptr;
  }

  void right_soon()
  {
    if (!have_right_soon()) {
      diag_stream() << "in BTree<T>::right_soon(): no right soon !" << std::endl;
      return;
    }
    current = current->right;
  }

  void left_soon()
  {
    if (!have_left_soon()) {
      diag_stream() << "in BTree<T>::left_soon(): no left soon !" << std::endl;
      return;
    }
    current = current->left;
  }

  void father()
  {
    if (!have_father()) {
      diag_stream() << "in BTree<T>::father(): no father !" << std::endl;
      return;
    }
    current = current->father;
  }

  bool have_right_soon() const { return current != nullptr && current->right != nullptr; }
  bool have_left_soon() const { return current != nullptr && current->left != nullptr; }
  bool have_father() const { return current != nullptr && current->father != nullptr; }
  bool empty() const { return current == nullptr; }

  const T& item_value() const
  {
    if (current == nullptr) {
      diag_fatal("in BTree<T>::item_value(): empty tree !", 1);
    }
    return current->item;
  }

 private:
  BTree_node<T>* current;
};

#endif
