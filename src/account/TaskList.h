#pragma once

#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "account/Task.h"

// A request store's content ("TaskList" in requestsCache.xml and
// NotLoggedInRequests.xml): the stored tasks in order. A task read back has the
// content type "application/json" and no callback.
class TaskList {
public:
    static constexpr const char* XmlRoot = "TaskList";

    std::vector<Task> tasks;

    void WriteXml(pugi::xml_node pRoot) const;
    // Throws XmlFormError on a bad value.
    static std::shared_ptr<TaskList> ReadXml(pugi::xml_node pRoot);
};
