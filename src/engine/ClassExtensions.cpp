/*
 * Helpers that search or list the objects below a given one, without changing the tree.
 */
#include "engine/ClassExtensions.h"

#include "engine/Object.h"

Object* ClassExtensions::FindGrandChild(const Object& pSubject, const std::string& pName) {
    // Checked at each level before going deeper: if the children are A, which holds an X, and then
    // X itself, the outer X is found although A comes first.
    if (Object* direct = pSubject.FindChild(pName)) return direct;
    for (const auto& child : pSubject.Children()) {
        if (Object* found = FindGrandChild(*child, pName)) return found;
    }
    return nullptr;
}

std::vector<Object*> ClassExtensions::GetChildren(const Object& pSubject) {
    // A separate list of non-owning pointers: the caller may add or remove children while going
    // through it, but a pointer is good only while its object lives.
    std::vector<Object*> children;
    for (const auto& child : pSubject.Children()) children.push_back(child.get());
    return children;
}
