#include "xmltree/xml_tree.h"

#include "platform/shared_heap.h"

using tremolo::platform::SharedRelease;

namespace {

void* TREMOLO_THISCALL CoTreeDeletingDestructor(coTree* node, uint32_t flags) noexcept {
    node->~coTree();
    if (flags & 1) SharedRelease(node);
    return node;
}

bool IsSelfOrAncestor(const coTree* candidate, const coTree* node) noexcept {
    for (; node != nullptr; node = node->parent)
        if (node == candidate) return true;
    return false;
}

}  // namespace

constinit const NodeClass kCoTreeClass{&CoTreeDeletingDestructor};

coTree::coTree() noexcept
    : classTable(&kCoTreeClass), firstChild(nullptr), nextSibling(nullptr), parent(nullptr), lastChild(nullptr) {}

coTree::~coTree() {
    classTable = &kCoTreeClass;
    if (parent != nullptr) parent->RemoveChild(this);
    for (coTree* child = firstChild; child != nullptr;) {
        coTree* next = child->nextSibling;  // the child unlinks itself
        child->classTable->deletingDestructor(child, 1);
        child = next;
    }
}

void coTree::AddChild(coTree* child, coTree* after) noexcept {
    // A cycle would make the walks and the destruction endless.
    if (child == nullptr || IsSelfOrAncestor(child, this)) return;
    if (child->parent != nullptr) child->parent->RemoveChild(child);
    child->parent = this;
    if (firstChild == nullptr) {
        firstChild = lastChild = child;
        return;
    }
    if (after == nullptr || !HasChild(after)) after = lastChild;
    child->nextSibling = after->nextSibling;
    after->nextSibling = child;
    if (after == lastChild) lastChild = child;
}

bool coTree::HasChild(const coTree* node) const noexcept {
    for (const coTree* c = firstChild; c != nullptr; c = c->nextSibling)
        if (c == node) return true;
    return false;
}

void coTree::RemoveChild(coTree* child) noexcept {
    if (child == nullptr) return;
    coTree* previous = nullptr;
    for (coTree* c = firstChild; c != nullptr; previous = c, c = c->nextSibling) {
        if (c != child) continue;
        (previous != nullptr ? previous->nextSibling : firstChild) = child->nextSibling;
        if (child == lastChild) lastChild = previous;
        child->nextSibling = nullptr;
        child->parent = nullptr;
        return;
    }
}

void DestroyNode(coTree* node) noexcept {
    if (node != nullptr) node->classTable->deletingDestructor(node, 1);
}
