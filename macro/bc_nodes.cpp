/*
 * Evaluates and folds parse-tree nodes. Each function node evaluates its children first, passes
 * their values to its function pointer and checks the result with CheckedResult; Optimize folds
 * the children bottom-up through FoldNode.
 */
#include "macro/bc_nodes.h"

void FoldNode(TNodePtr& node) {
  if (!node) return;
  node->Optimize();
  // Folding evaluates the subtree, so an arithmetic fault such as 1/0 is raised here rather than
  // at evaluation; a node that is already a TBasicNode is left as it is.
  if (node->IsConstant() && !dynamic_cast<TBasicNode*>(node.get()))
    node = std::make_unique<TBasicNode>(node->GetValue());
}

long double TOneParamNode::GetValue() const { return CheckedResult(func_(child_->GetValue())); }

bool TOneParamNode::IsUsed(const void* p) const {
  return p == FunctionAddress(func_) || child_->IsUsed(p);
}

void TOneParamNode::Optimize() { FoldNode(child_); }

bool TOneParamNode::IsConstant() const {
  return child_->IsConstant() && !bc_functions::DrawsRandomNumbers(func_);
}

long double TTwoParamNode::GetValue() const {
  const long double left = left_->GetValue();
  const long double right = right_->GetValue();
  return CheckedResult(func_(left, right));
}

bool TTwoParamNode::IsUsed(const void* p) const {
  return p == FunctionAddress(func_) || left_->IsUsed(p) || right_->IsUsed(p);
}

void TTwoParamNode::Optimize() {
  FoldNode(left_);
  FoldNode(right_);
}

bool TTwoParamNode::IsConstant() const { return left_->IsConstant() && right_->IsConstant(); }

long double TNParamNode::GetValue() const {
  std::vector<long double> values;
  values.reserve(children_.size());
  // Every child is evaluated, so IF computes both branches, and a fault in the branch it does not
  // choose still raises.
  for (const TNodePtr& child : children_) values.push_back(child->GetValue());
  return CheckedResult(func_(values));
}

bool TNParamNode::IsUsed(const void* p) const {
  for (const TNodePtr& child : children_)
    if (child->IsUsed(p)) return true;
  return p == FunctionAddress(func_);
}

void TNParamNode::Optimize() {
  for (TNodePtr& child : children_) FoldNode(child);
}

bool TNParamNode::IsConstant() const {
  for (const TNodePtr& child : children_)
    if (!child->IsConstant()) return false;
  return true;
}
