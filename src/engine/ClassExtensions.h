#pragma once

#include <string>
#include <vector>

class Object;

class ClassExtensions {
public:
    // The first object named pName below pSubject: a direct child of that name
    // first, else depth-first through the children in order; none when absent.
    static Object* FindGrandChild(const Object& pSubject, const std::string& pName);
    // The direct children, in order.
    static std::vector<Object*> GetChildren(const Object& pSubject);
};
