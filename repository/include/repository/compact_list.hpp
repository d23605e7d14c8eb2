// A vector that costs one pointer while it is empty: most collections of a model object
// never hold anything, and an object has dozens of them.
#pragma once

#include "repository/config.hpp"

#include <memory>
#include <vector>

namespace REPO_NAMESPACE {

template <typename T>
class CompactList {
 public:
  std::size_t size() const noexcept { return items_ ? items_->size() : 0; }
  bool empty() const noexcept { return size() == 0; }
  T& operator[](std::size_t i) { return (*items_)[i]; }
  const T& operator[](std::size_t i) const { return (*items_)[i]; }

  // Makes room for one more first, so that a failed allocation leaves the list unchanged.
  void reserveOneMore() {
    if (!items_) items_ = std::make_unique<std::vector<T>>();
    if (items_->size() == items_->capacity()) items_->reserve(std::max<std::size_t>(4, 2 * items_->size()));
  }
  void push_back(T item) {
    reserveOneMore();
    items_->push_back(std::move(item));
  }
  void erase(std::size_t i) { items_->erase(items_->begin() + static_cast<std::ptrdiff_t>(i)); }
  void clear() noexcept { items_.reset(); }

  T* begin() noexcept { return items_ ? items_->data() : nullptr; }
  T* end() noexcept { return items_ ? items_->data() + items_->size() : nullptr; }
  const T* begin() const noexcept { return items_ ? items_->data() : nullptr; }
  const T* end() const noexcept { return items_ ? items_->data() + items_->size() : nullptr; }

 private:
  std::unique_ptr<std::vector<T>> items_;
};

}  // namespace REPO_NAMESPACE
