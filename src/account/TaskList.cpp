/*
 * Turns a list of tasks into XML elements and back. Writing and reading must agree on the element
 * names and on Base64 for the body. The callback, the content type and the record of what a chain
 * carried are not written, so a task read back has their defaults.
 */
#include "account/TaskList.h"

#include "account/Base64.h"
#include "account/XmlForm.h"

void TaskList::WriteXml(pugi::xml_node pRoot) const {
    pugi::xml_node list = pRoot.append_child("TaskList");
    for (const Task& task : tasks) {
        pugi::xml_node element = list.append_child("Task");
        XmlForm::AddText(element, "url", task.url);
        XmlForm::AddText(element, "typeRequest", task.typeRequest);
        XmlForm::AddText(element, "typeTask", ToString(task.typeTask));
        // The body is raw bytes, and XML text cannot hold every control character, so it goes
        // through Base64.
        XmlForm::AddText(element, "param", Base64::Encode(task.param));
        XmlForm::AddInt(element, "state", task.state);
        XmlForm::AddString(element, "json", task.json);
        XmlForm::AddText(element, "requestChainType", ToString(task.requestChainType));
    }
}

namespace {

Task ReadTask(pugi::xml_node pElement) {
    Task task;
    // Elements may come in another order; a missing one leaves the default of Task, and an unknown
    // name is ignored.
    XmlForm::ForEachFirstChild(pElement, [&task](std::string_view pName, pugi::xml_node pChild) {
        if (pName == "url") {
            task.url = XmlForm::ReadString(pChild).value_or("");
        } else if (pName == "typeRequest") {
            task.typeRequest = XmlForm::ReadString(pChild).value_or("");
        } else if (pName == "typeTask") {
            const auto value = ParseTypeTask(XmlForm::TrimmedValue(pChild));
            // Nothing here catches this, so one bad task fails the reading of the whole list.
            if (!value) throw XmlFormError("bad value in <typeTask>");
            task.typeTask = *value;
        } else if (pName == "param") {
            const auto bytes = Base64::Decode(XmlForm::ReadString(pChild).value_or(""));
            if (!bytes) throw XmlFormError("bad Base64 in <param>");
            task.param = *bytes;
        } else if (pName == "state") {
            task.state = XmlForm::ReadInt32(pChild);
        } else if (pName == "json") {
            task.json = XmlForm::ReadString(pChild);
        } else if (pName == "requestChainType") {
            const auto value = ParseRequestChainType(XmlForm::TrimmedValue(pChild));
            if (!value) throw XmlFormError("bad value in <requestChainType>");
            task.requestChainType = *value;
        }
    });
    return task;
}

}  // namespace

std::shared_ptr<TaskList> TaskList::ReadXml(pugi::xml_node pRoot) {
    auto list = std::make_shared<TaskList>();
    // Without this element pugixml gives a null node, the loop does not run and the result is an
    // empty list, not a null pointer.
    const pugi::xml_node items = pRoot.child("TaskList");
    for (pugi::xml_node element = items.child("Task"); element; element = element.next_sibling("Task")) {
        list->tasks.push_back(ReadTask(element));
    }
    return list;
}
