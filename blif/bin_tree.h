// Cursor-driven binary tree; its one use is the per-state decision tree.
#ifndef TRELLEX_BLIF_BIN_TREE_H
#define TRELLEX_BLIF_BIN_TREE_H

#include <ostream>

#include "util/diagnostics.h"

template <class T>
class BTree_node {
 public:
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
