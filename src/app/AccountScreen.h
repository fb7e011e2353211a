#pragma once

class ContentMenuLoginAndKids;
class ContentMenuSendFeedback;
class DashboardController;
class KidNameEditor;
class Object;

// The account page under the sub-pages' body: the login form (two mode tabs,
// e-mail, password, their error marks, submit, forgot password) and the kid
// list with its search field and create button.
ContentMenuLoginAndKids& BuildAccountPage(Object& pBody, DashboardController& pDashboard, KidNameEditor& pKidNameEditor);
// The feedback page: contact fields, message, send button and thank-you panel.
ContentMenuSendFeedback& BuildFeedbackPage(Object& pBody, DashboardController& pDashboard);
