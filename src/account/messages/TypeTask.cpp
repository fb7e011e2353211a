/*
 * Names and parses task kinds through one table, so lookup does not depend on the enum's gapped
 * numbers (2 is followed by 7); renaming a row changes which stored texts still parse.
 */
#include "account/messages/TypeTask.h"

#include "account/EnumNames.h"

namespace {

constexpr EnumNames<TypeTask, 7> kNames{{{
    {TypeTask::TASK_NONE, "TASK_NONE"},
    {TypeTask::TASK_ENTER, "TASK_ENTER"},
    {TypeTask::TASK_FETCH, "TASK_FETCH"},
    {TypeTask::TASK_FORGOT_PASS, "TASK_FORGOT_PASS"},
    {TypeTask::TASK_EVENTS, "TASK_EVENTS"},
    {TypeTask::TASK_CHAIN, "TASK_CHAIN"},
    {TypeTask::TASK_SUPPORT, "TASK_SUPPORT"},
}}};

}  // namespace

std::string ToString(TypeTask pType) { return kNames.NameOf(pType); }

std::optional<TypeTask> ParseTypeTask(std::string_view pName) { return kNames.Parse(pName); }
