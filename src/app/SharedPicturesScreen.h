#pragma once

class ContentMenuSharedPictures;
class DashboardController;
class Object;

// The dashboard's page of the account's shared pictures, in the sub-page body.
ContentMenuSharedPictures& BuildSharedPicturesPage(Object& pBody, DashboardController& pDashboard);
