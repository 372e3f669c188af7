#pragma once

#include <memory>
#include <vector>

#include "macro/bc_functions.h"

// Nodes of a parse tree. Every node owns its children. Values flow bottom-up;
// a function node evaluates all its children, left to right, before its
// function. IsUsed answers whether the subtree refers to a variable cell or
// a function, given its address.
class TNode {
 public:
  virtual ~TNode() = default;
  virtual long double GetValue() const = 0;
  virtual bool IsUsed(const void* p) const = 0;
  // Folds the constant parts below this node (see FoldNode).
  virtual void Optimize() = 0;
  // True when the node's value is fixed: a constant, or a function that
  // draws no random numbers over constant children only.
  virtual bool IsConstant() const = 0;
};

using TNodePtr = std::unique_ptr<TNode>;

// Folds node's children, then replaces node itself by a constant when its
// value can no longer change.
void FoldNode(TNodePtr& node);

// The address IsUsed compares against for a function.
template <typename F>
const void* FunctionAddress(F f) {
  return reinterpret_cast<const void*>(f);
}

class TBasicNode : public TNode {
 public:
  explicit TBasicNode(long double value) : value_(value) {}
  long double GetValue() const override { return value_; }
  bool IsUsed(const void*) const override { return false; }
  void Optimize() override {}
  bool IsConstant() const override { return true; }

 private:
  long double value_;
};

class TVarNode : public TNode {
 public:
  explicit TVarNode(const long double* cell) : cell_(cell) {}
  long double GetValue() const override { return *cell_; }
  bool IsUsed(const void* p) const override { return p == cell_; }
  void Optimize() override {}
  bool IsConstant() const override { return false; }

 private:
  const long double* cell_;
};

class TOneParamNode : public TNode {
 public:
  TOneParamNode(TNodePtr child, TOneParamFunc func) : child_(std::move(child)), func_(func) {}
  long double GetValue() const override;
  bool IsUsed(const void* p) const override;
  void Optimize() override;
  bool IsConstant() const override;

 private:
  TNodePtr child_;
  TOneParamFunc func_;
};

class TTwoParamNode : public TNode {
 public:
  TTwoParamNode(TNodePtr left, TNodePtr right, TTwoParamFunc func)
      : left_(std::move(left)), right_(std::move(right)), func_(func) {}
  long double GetValue() const override;
  bool IsUsed(const void* p) const override;
  void Optimize() override;
  bool IsConstant() const override;

 private:
  TNodePtr left_;
  TNodePtr right_;
  TTwoParamFunc func_;
};

class TNParamNode : public TNode {
 public:
  TNParamNode(std::vector<TNodePtr> children, TNParamFunc func)
      : children_(std::move(children)), func_(func) {}
  long double GetValue() const override;
  bool IsUsed(const void* p) const override;
  void Optimize() override;
  bool IsConstant() const override;

 private:
  std::vector<TNodePtr> children_;
  TNParamFunc func_;
};
