#pragma once

#include "engine/Routine.h"

class Object;

// The error mark of a form field: it pops in, stays two seconds, shrinks
// away over one and goes.
class ErrorMark {
public:
    ErrorMark() = delete;
    static Routine Pop(Object* pMark);
};
